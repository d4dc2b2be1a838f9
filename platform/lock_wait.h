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

// A process that holds a file, as far as the system tells.
struct HolderProcess {
  long id = 0;             // 0 when the system does not tell
  std::string name;        // its short name; "" when unknown
  bool tool_run = false;   // a run of this tool (its name is the tool's own)
};

// What a try could not take: the file held and, where the system can tell,
// who holds it.
struct LockHolder {
  std::string path;
  // True for a file that only runs of the tool hold (the account file's
  // lock file); false for one any process that can open it may hold.
  bool by_run = false;
  // Who holds it; unset, or returning id 0, where the system cannot tell.
  // Called when the notice is written and when the wait runs out.
  std::function<HolderProcess()> who;
};

// What a wait says on standard error, each line starting "tarvex: ", every
// outside name through Printable: the notice after a second of waiting and
// what to do about it, and, when the wait runs out, the reason (standard
// error's; the log keeps the plain one) and what to do then. None of them
// tells to remove a lock file: a run may still hold it.
struct LockWaitTexts {
  std::string notice;
  std::string notice_hint;
  std::string given_up;
  std::string given_up_hint;
};
LockWaitTexts LockWaitTextsOf(const LockHolder& holder, const HolderProcess& process,
                              int wait_milliseconds);

// Whether a wait of over a second says so on standard error (two lines:
// what is held, by whom, and what to do). Off until the run turns it on; a
// quiet run leaves it off.
void SetLockWaitNotice(bool on);

// Calls try_take until it returns true (the lock is this run's), pausing
// between tries (1 ms at first, doubling up to 20 ms), for at most
// wait_milliseconds; a wait of 0 tries once. try_take returns false while
// another holder keeps the lock, having described in holder what is held,
// and ends the process itself on any other failure. After a second, when
// the notice is on, writes "tarvex: waiting for <path>, held by <who>" and
// what to do on standard error, once. When the wait runs out, ends the
// process through the run-time error path; the log's line says "another
// run held the lock for over 15 seconds: <path>" for a file only runs
// hold, "another process held the file for over 15 seconds: <path>" for
// any other; standard error names the holder instead where the system
// tells, and says what to do.
void WaitForLock(const std::function<bool(LockHolder&)>& try_take,
                 int wait_milliseconds = kLockWaitMilliseconds);

// The same for one file that only runs of the tool hold.
void WaitForLock(std::string_view path, const std::function<bool()>& try_take,
                 int wait_milliseconds = kLockWaitMilliseconds);
