// Waiting, bounded, for a lock that another run holds: the one wait of the
// account file's lock and of the run log, on every system.
#pragma once

#include <functional>
#include <string_view>

// How long a run waits for another to let go of the account file or the log.
inline constexpr int kLockWaitMilliseconds = 15 * 1000;

// Calls try_take until it returns true (the lock is this run's), pausing
// between tries (1 ms at first, doubling up to 20 ms), for at most
// wait_milliseconds; a wait of 0 tries once. try_take returns false while
// another holder keeps the lock and ends the process itself on any other
// failure. When the wait runs out, ends the process through the run-time
// error path: "another run held the lock for over 15 seconds: <path>".
void WaitForLock(std::string_view path, const std::function<bool()>& try_take,
                 int wait_milliseconds = kLockWaitMilliseconds);
