// The bounded wait for a lock.
#include "platform/lock_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

TEST(WaitForLock, TriesUntilTakenThenReturns) {
  int tries = 0;
  WaitForLock("x.lock", [&] { return ++tries == 5; }, 10 * 1000);
  EXPECT_EQ(tries, 5);
}

TEST(WaitForLock, AWaitOfZeroTriesOnce) {
  int tries = 0;
  WaitForLock("x.lock", [&] { return ++tries == 1; }, 0);
  EXPECT_EQ(tries, 1);
}

// Only the lock file, which nothing but runs of the tool holds, is blamed on
// another run.
TEST(WaitForLock, GivingUpEndsTheRunNamingTheFileHeld) {
  struct {
    const char* label;
    LockHolder holder;
    const char* reason;
  } const cases[] = {
      {"the lock file", {"/srv/x.ini.lock", true, {}},
       "tarvex: another run held the lock for over 300 ms: /srv/x\\.ini\\.lock"},
      {"the account file itself", {"/srv/x.ini", false, {}},
       "tarvex: another process held the file for over 300 ms: /srv/x\\.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EXIT(WaitForLock([&](LockHolder& holder) {
                  holder = c.holder;
                  return false;
                }, 300),
                ::testing::ExitedWithCode(217), c.reason);
  }
}

// After a second of waiting, one line on standard error says what is held
// and by whom, unless the run is quiet; a shorter wait says nothing.
TEST(WaitForLock, ALongWaitSaysOnceWhatItWaitsFor) {
  struct {
    const char* label;
    bool notice;
    int held_ms;
    LockHolder holder;
    std::string err;
  } const cases[] = {
      {"a holder the system names", true, 1300,
       {"/srv/x.ini", false, [] { return std::string("process 42 (peer)"); }},
       "tarvex: waiting for /srv/x.ini, held by process 42 (peer)\n"},
      {"names that would act on a terminal", true, 1300,
       {"/srv/\x1b[2Jx.ini", false, [] { return std::string("process 42 (\x1b]0;\x07\r\x7f)"); }},
       "tarvex: waiting for /srv/\\x1b[2Jx.ini, held by process 42 (\\x1b]0;\\x07\\x0d\\x7f)\n"},
      {"a lock file whose holder is unknown", true, 1300, {"/srv/x.ini.lock", true, {}},
       "tarvex: waiting for /srv/x.ini.lock, held by another run\n"},
      {"another file whose holder is unknown", true, 1300,
       {"/srv/tarvex.log", false, [] { return std::string(); }},
       "tarvex: waiting for /srv/tarvex.log, held by another process\n"},
      {"quiet", false, 1300, {"/srv/x.ini.lock", true, {}}, ""},
      {"a short wait", true, 300, {"/srv/x.ini.lock", true, {}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SetLockWaitNotice(c.notice);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.held_ms);
    ::testing::internal::CaptureStderr();
    WaitForLock([&](LockHolder& holder) {
      holder = c.holder;
      return std::chrono::steady_clock::now() >= until;
    }, 10 * 1000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
  SetLockWaitNotice(false);
}

}  // namespace
