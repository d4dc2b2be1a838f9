// Taking an flock without waiting.
#include "platform/linux/flock.h"

#include <errno.h>
#include <sys/file.h>

#include "platform/linux/system_calls.h"
#include "platform/runtime_error.h"

bool TryFlock(int fd, const std::string& path) {
  for (;;) {
    if (system_calls.flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    // EWOULDBLOCK alone means another open file holds the lock. Every other error ends the
    // process.
    if (errno != EWOULDBLOCK) EndWithRuntimeError("cannot lock", path, errno);
    return false;
  }
}
