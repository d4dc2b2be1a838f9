// The bounded wait for a lock; the same on every system.
#include "platform/lock_wait.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/runtime_error.h"
#include "platform/terminal_text.h"

namespace {

bool notice_on = false;

// The notice's text: what is held, and by whom as far as is known. The
// file's name and the holder's name are anybody's choice: a process may
// name itself with escape sequences meant for the terminal of whoever
// waits.
std::string Notice(const LockHolder& holder) {
  std::string who = holder.who ? holder.who() : std::string();
  if (who.empty()) who = holder.by_run ? "another run" : "another process";
  return "tarvex: waiting for " + Printable(holder.path) + ", held by " + Printable(who);
}

}  // namespace

void SetLockWaitNotice(bool on) { notice_on = on; }

void WaitForLock(const std::function<bool(LockHolder&)>& try_take, int wait_milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(wait_milliseconds);
  const auto notice_at = start + std::chrono::milliseconds(kLockWaitNoticeMilliseconds);
  bool noticed = false;
  auto pause = std::chrono::milliseconds(1);
  LockHolder holder;
  while (!try_take(holder)) {
    const auto now = Clock::now();
    if (now >= deadline) {
      const std::string waited = wait_milliseconds % 1000 == 0
                                     ? std::to_string(wait_milliseconds / 1000) + " seconds"
                                     : std::to_string(wait_milliseconds) + " ms";
      if (holder.by_run)
        EndWithRuntimeError("another run held the lock for over " + waited + ":", holder.path, 0);
      EndWithRuntimeError("another process held the file for over " + waited + ":", holder.path, 0);
    }
    if (notice_on && !noticed && now >= notice_at) {
      WriteErrorLine(Notice(holder));
      noticed = true;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void WaitForLock(std::string_view path, const std::function<bool()>& try_take,
                 int wait_milliseconds) {
  WaitForLock([&](LockHolder& holder) {
    holder.path = std::string(path);
    holder.by_run = true;
    return try_take();
  }, wait_milliseconds);
}
