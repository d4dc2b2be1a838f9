// Where a batch comes from, on POSIX.
#include "platform/batch_source.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/write_all.h"
#include "platform/password_input.h"
#include "platform/secret_text.h"

namespace {

bool ReadAll(int descriptor, std::string& bytes, std::string& reason) {
  char buffer[64 * 1024];
  bool read_whole = false;
  for (;;) {
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got > 0) {
      AppendWithoutCopiesLeft(bytes, std::string_view(buffer, static_cast<std::size_t>(got)));
    } else if (got == 0) {
      read_whole = true;
      break;
    } else if (errno != EINTR) {
      reason = strerror(errno);
      break;
    }
  }
  WipeSecret(buffer, sizeof buffer);
  return read_whole;
}

}  // namespace

bool ReadBatchFile(const std::string& name, std::string& bytes, std::string& reason) {
  // Not blocking on a FIFO nobody writes: such a name is refused below.
  const int descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    reason = strerror(errno);
    return false;
  }
  struct stat status;
  bool read_whole = false;
  if (fstat(descriptor, &status) != 0)
    reason = strerror(errno);
  else if (!S_ISREG(status.st_mode))
    reason = "not a regular file";
  else
    read_whole = ReadAll(descriptor, bytes, reason);
  close(descriptor);
  return read_whole;
}

bool ReadBatchInput(std::string& bytes, std::string& reason) {
  return ReadAll(STDIN_FILENO, bytes, reason);
}

bool ReadableByOthers(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return false;
  return (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

bool ErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteErrorText(std::string_view text) { WriteAllToDescriptor(STDERR_FILENO, text); }
