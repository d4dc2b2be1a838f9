// Standard output and process end on POSIX.
#include "platform/console.h"

#include <errno.h>
#include <unistd.h>

#include <string>

#include "platform/posix/write_all.h"
#include "platform/runtime_error.h"

// Lines on standard output end in CR LF, while lines on standard error end in LF alone.
void WriteConsoleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  if (const int error = WriteAllToDescriptor(STDOUT_FILENO, line))
    RuntimeError("cannot write to", "standard output", error);
}

void WriteErrorLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).append("\n");
  // A failure to write here is not reported.
  WriteAllToDescriptor(STDERR_FILENO, line);
}

// Returns 0 when every byte went out, or the errno of the failing write.
int WriteAllToDescriptor(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // write may take fewer bytes than offered, so the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}
