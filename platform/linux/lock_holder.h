// Who holds an flock, as far as Linux tells (/proc/locks).
#pragma once

#include <string>

// "process 1234 (name)" for the process holding an flock on the file open
// as fd, other than this one; "" when the system does not tell (no
// /proc/locks, a holder in another process namespace, a lock let go).
std::string FlockHolder(int fd);
