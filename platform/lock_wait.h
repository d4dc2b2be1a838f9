// Waiting, bounded, for a lock that another run or program holds: the one
// wait of the account file's lock and of the run log, on every system.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// How long a run waits for another to let go of the account file or the log.
inline constexpr int kLockWaitMilliseconds = 15 * 1000;

// How long a run waits in silence before it says what it waits for.
inline constexpr int kLockWaitNoticeMilliseconds = 1000;

// What a try could not take: the file held and, where the system can tell,
// who holds it.
struct LockHolder {
  std::string path;
  // True for a file that only runs of the tool hold (the account file's
  // lock file); false for one any process that can open it may hold.
  bool by_run = false;
  // Who holds it, as "process 1234 (name)"; empty or returning "" where the
  // system cannot tell. Called at most once per wait.
  std::function<std::string()> who;
};

// Whether a wait of over a second says so on standard error (one line:
// what is held and by whom). Off until the run turns it on; a quiet run
// leaves it off.
void SetLockWaitNotice(bool on);

// Calls try_take until it returns true (the lock is this run's), pausing
// between tries (1 ms at first, doubling up to 20 ms), for at most
// wait_milliseconds; a wait of 0 tries once. try_take returns false while
// another holder keeps the lock, having described in holder what is held,
// and ends the process itself on any other failure. After a second, when
// the notice is on, writes "tarvex: waiting for <path>, held by <who>" on
// standard error, once, both names through Printable. When the wait runs out, ends the process through
// the run-time error path: "another run held the lock for over 15 seconds:
// <path>" for a file only runs hold, "another process held the file for
// over 15 seconds: <path>" for any other.
void WaitForLock(const std::function<bool(LockHolder&)>& try_take,
                 int wait_milliseconds = kLockWaitMilliseconds);

// The same for one file that only runs of the tool hold.
void WaitForLock(std::string_view path, const std::function<bool()>& try_take,
                 int wait_milliseconds = kLockWaitMilliseconds);
