// Where a batch comes from, on POSIX; every call through the system-call
// table.
#include "platform/batch_source.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/system_calls.h"
#include "platform/secret_memory.h"
#include "platform/secret_text.h"

namespace {

// Reads until end of file and returns true only when it gets there. A read interrupted by a signal
// is retried. Any other failure puts the strerror text in reason, returns false and keeps in bytes
// whatever was read before it.
bool ReadAll(int descriptor, std::string& bytes, std::string& reason) {
  char buffer[64 * 1024];
  bool read_whole = false;
  for (;;) {
    const ssize_t got = system_calls.read(descriptor, buffer, sizeof buffer);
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
  // This runs after both the end and the error, since the buffer may still hold the bytes of the
  // last read.
  WipeSecret(buffer, sizeof buffer);
  return read_whole;
}

}  // namespace

// The file is closed on every path once it is open. A FIFO, device or folder is refused with "not
// a regular file" and nothing is read from it.
bool ReadBatchFile(const std::string& name, std::string& bytes, std::string& reason) {
  // Not blocking on a FIFO nobody writes: such a name is refused below.
  const int descriptor = system_calls.open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (descriptor < 0) {
    reason = strerror(errno);
    return false;
  }
  struct stat status;
  bool read_whole = false;
  if (system_calls.fstat(descriptor, &status) != 0)
    reason = strerror(errno);
  else if (!S_ISREG(status.st_mode))
    reason = "not a regular file";
  else
    read_whole = ReadAll(descriptor, bytes, reason);
  system_calls.close(descriptor);
  return read_whole;
}

bool ReadBatchInput(std::string& bytes, std::string& reason) {
  return ReadAll(STDIN_FILENO, bytes, reason);
}

// A name that cannot be examined counts as not readable. For example, 0640 has S_IRGRP set and
// gives true, while 0600 gives false.
bool ReadableByOthers(const std::string& name) {
  struct stat status;
  if (system_calls.stat(name.c_str(), &status) != 0) return false;
  return (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}
