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

// Process-wide: each WaitForLock reads it, so one SetLockWaitNotice call governs every later wait.
bool notice_on = false;

}  // namespace

// The names are anybody's choice: a process may name itself with escape
// sequences meant for the terminal of whoever waits.
LockWaitTexts LockWaitTextsOf(const LockHolder& holder, const HolderProcess& process,
                              int wait_milliseconds) {
  // Whole seconds read as seconds, others as milliseconds: 15000 gives "15 seconds", 300 gives
  // "300 ms", 1500 gives "1500 ms".
  const std::string waited = wait_milliseconds % 1000 == 0
                                 ? std::to_string(wait_milliseconds / 1000) + " seconds"
                                 : std::to_string(wait_milliseconds) + " ms";
  const std::string held = holder.by_run ? "the lock" : "the file";
  std::string named;
  // A holder is named only when the system gave an id above 0; a name that comes without one is
  // dropped.
  if (process.id > 0) {
    named = "process " + std::to_string(process.id);
    if (!process.name.empty()) named += " (" + Printable(process.name) + ")";
  }
  const std::string unnamed = holder.by_run ? "another run" : "another process";
  const std::string who = named.empty() ? unnamed : named;

  LockWaitTexts texts;
  texts.notice = "tarvex: waiting for " + Printable(holder.path) + ", held by " + who;
  texts.given_up = who + " held " + held + " for over " + waited + ":";
  // Three kinds of hint: for an unknown holder only how long the wait lasts, for a run of the tool
  // to wait for its end, for another program to end it or wait for it.
  if (named.empty()) {
    texts.notice_hint = "tarvex: this run waits up to " + waited + " for it to be let go";
    texts.given_up_hint = "try again once it is let go";
  } else if (process.tool_run) {
    texts.notice_hint = "tarvex: it is another run of tarvex, which lets go when it ends; this run "
                        "waits up to " + waited + " for it";
    texts.given_up_hint = "wait for " + named + " to end, then try again";
  } else {
    texts.notice_hint = "tarvex: it is not a run of tarvex: end " + named +
                        " if it should not hold " + held + "; this run waits up to " + waited +
                        " for it to let go";
    texts.given_up_hint =
        "end " + named + ", or wait for it to let go of " + held + ", then try again";
  }
  return texts;
}

void SetLockWaitNotice(bool on) { notice_on = on; }

void WaitForLock(const std::function<bool(LockHolder&)>& try_take, int wait_milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(wait_milliseconds);
  const auto notice_at = start + std::chrono::milliseconds(kLockWaitNoticeMilliseconds);
  bool noticed = false;
  auto pause = std::chrono::milliseconds(1);
  LockHolder holder;
  const auto ask = [&holder] { return holder.who ? holder.who() : HolderProcess{}; };
  // try_take fills holder on each failed try, so the texts describe the latest holder it reported.
  while (!try_take(holder)) {
    const auto now = Clock::now();
    // Checked before any pause: with a wait of 0 the deadline is the start, so the first failed
    // try ends the run.
    if (now >= deadline) {
      const LockWaitTexts texts = LockWaitTextsOf(holder, ask(), wait_milliseconds);
      // The log keeps the words it always had; standard error names the holder.
      const LockWaitTexts plain = LockWaitTextsOf(holder, {}, wait_milliseconds);
      EndWithRuntimeErrorShown(plain.given_up, texts.given_up, holder.path, texts.given_up_hint);
    }
    // noticed keeps the two lines to a single appearance per wait.
    if (notice_on && !noticed && now >= notice_at) {
      const LockWaitTexts texts = LockWaitTextsOf(holder, ask(), wait_milliseconds);
      WriteErrorLine(texts.notice);
      WriteErrorLine(texts.notice_hint);
      noticed = true;
    }
    // Never sleeps past the deadline, so the last try falls near it; pauses run 1, 2, 4, 8, 16,
    // then 20 ms each.
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void WaitForLock(std::string_view path, const std::function<bool()>& try_take,
                 int wait_milliseconds) {
  // Sets path and by_run on each try and leaves who unset, so this wait never names a holder.
  WaitForLock([&](LockHolder& holder) {
    holder.path = std::string(path);
    holder.by_run = true;
    return try_take();
  }, wait_milliseconds);
}
