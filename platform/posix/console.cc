// Standard output and process end on POSIX.
#include "platform/console.h"

#include <errno.h>
#include <unistd.h>

#include <string>

#include "platform/runtime_error.h"

namespace {

// Writes all of text to fd, or returns the errno of the failure.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

void WriteConsoleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  if (const int error = WriteAll(STDOUT_FILENO, line))
    RuntimeError("cannot write to", "standard output", error);
}

// Shared with runtime_error.cc, which has no console of its own.
int WriteAllToDescriptor(int fd, std::string_view text) { return WriteAll(fd, text); }
