// Who holds an flock, as far as Linux tells (/proc/locks).
#pragma once

#include <string>

#include "platform/lock_wait.h"

// The process holding an flock on the file open as fd, other than this one:
// its number and short name, and whether that name is this tool's (the
// name the tool was started by, as the kernel keeps it). Id 0 when the
// system does not tell (no /proc/locks, a holder in another process
// namespace, a lock let go); no name when that cannot be read.
HolderProcess FlockHolder(int fd);
