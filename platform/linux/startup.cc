// Process start-up on POSIX.
#include "platform/startup.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/parameters.h"
#include "platform/regional_time.h"
#include "platform/runtime_error.h"

namespace {

// A standard descriptor that is closed at start-up would be handed to the
// next file the tool opens, which would then receive the console's lines.
// Occupy it with a read-only descriptor instead: writes to it fail, so a
// closed console still reaches the run-time error path.
void OccupyClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int placeholder = open("/dev/null", O_RDONLY);
    if (placeholder < 0) placeholder = open("/", O_RDONLY | O_DIRECTORY);
    if (placeholder < 0) EndWithRuntimeError("cannot open a placeholder for descriptor", std::to_string(fd), errno);
    if (placeholder != fd) {
      // Lower descriptors were free; the loop fills them in order, so this
      // only happens when something else holds the lower one already.
      if (dup2(placeholder, fd) < 0) EndWithRuntimeError("cannot occupy descriptor", std::to_string(fd), errno);
      close(placeholder);
    }
  }
}

}  // namespace

void StartPlatform(int argc, char** argv) {
  // A closed pipe or a file-size limit must fail the write that meets it, so
  // that it reaches the run-time error path, not kill the process unseen.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  OccupyClosedStandardDescriptors();
  RecordParameters(argc, argv);
  LoadRegionalSettings();
}
