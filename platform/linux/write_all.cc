// Writing a whole buffer to a descriptor, for the POSIX bindings.
#include "platform/linux/write_all.h"

#include <errno.h>
#include <unistd.h>

#include "platform/linux/system_calls.h"

int WriteAllToDescriptor(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = system_calls.write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}
