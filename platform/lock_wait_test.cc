// The bounded wait for a lock.
#include "platform/lock_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// try_take fails four times, with pauses of 1, 2, 4 and 8 ms, far inside the 10-second bound, and
// WaitForLock returns right after the fifth call succeeds.
TEST(WaitForLock, TriesUntilTakenThenReturns) {
  int tries = 0;
  WaitForLock("x.lock", [&] { return ++tries == 5; }, 10 * 1000);
  EXPECT_EQ(tries, 5);
}

// A wait of 0 still makes one try; since it succeeds, no pause comes and the process does not end.
TEST(WaitForLock, AWaitOfZeroTriesOnce) {
  int tries = 0;
  WaitForLock("x.lock", [&] { return ++tries == 1; }, 0);
  EXPECT_EQ(tries, 1);
}

// What a wait says for each kind of holder: the holder named where the
// system tells, a run of the tool told from another program, and never the
// advice to remove a lock file.
TEST(LockWaitTextsOf, NameTheHolderAndSayWhatToDo) {
  // Rows set LockHolder as {path, by_run, who} and LockWaitTexts positionally: notice,
  // notice_hint, given_up, given_up_hint; who stays empty, since LockWaitTextsOf takes the process
  // directly.
  struct {
    const char* label;
    LockHolder holder;
    HolderProcess process;
    // wait_ms picks the unit the texts use: 15000 gives seconds, 300 gives ms.
    int wait_ms;
    LockWaitTexts texts;
  } const cases[] = {
      {"another run on the lock file", {"/srv/x.ini.lock", true, {}}, {4242, "tarvex", true},
       15000,
       {"tarvex: waiting for /srv/x.ini.lock, held by process 4242 (tarvex)",
        "tarvex: it is another run of tarvex, which lets go when it ends; this run waits up to 15 "
        "seconds for it",
        "process 4242 (tarvex) held the lock for over 15 seconds:",
        "wait for process 4242 (tarvex) to end, then try again"}},
      {"another program on the lock file", {"/srv/x.ini.lock", true, {}}, {77, "flock", false},
       15000,
       {"tarvex: waiting for /srv/x.ini.lock, held by process 77 (flock)",
        "tarvex: it is not a run of tarvex: end process 77 (flock) if it should not hold the lock; "
        "this run waits up to 15 seconds for it to let go",
        "process 77 (flock) held the lock for over 15 seconds:",
        "end process 77 (flock), or wait for it to let go of the lock, then try again"}},
      {"another program on the log, its name unread", {"/srv/tarvex.log", false, {}},
       {77, "", false}, 300,
       {"tarvex: waiting for /srv/tarvex.log, held by process 77",
        "tarvex: it is not a run of tarvex: end process 77 if it should not hold the file; this run "
        "waits up to 300 ms for it to let go",
        "process 77 held the file for over 300 ms:",
        "end process 77, or wait for it to let go of the file, then try again"}},
      {"a name that would act on a terminal", {"/srv/\x1b[2Jx.ini", false, {}},
       {42, "\x1b]0;\x07\r\x7f", false}, 15000,
       {"tarvex: waiting for /srv/\\x1b[2Jx.ini, held by process 42 (\\x1b]0;\\x07\\x0d\\x7f)",
        "tarvex: it is not a run of tarvex: end process 42 (\\x1b]0;\\x07\\x0d\\x7f) if it "
        "should not hold the file; this run waits up to 15 seconds for it to let go",
        "process 42 (\\x1b]0;\\x07\\x0d\\x7f) held the file for over 15 seconds:",
        "end process 42 (\\x1b]0;\\x07\\x0d\\x7f), or wait for it to let go of the file, then "
        "try again"}},
      {"an unknown holder of the lock file", {"/srv/x.ini.lock", true, {}}, {}, 15000,
       {"tarvex: waiting for /srv/x.ini.lock, held by another run",
        "tarvex: this run waits up to 15 seconds for it to be let go",
        "another run held the lock for over 15 seconds:", "try again once it is let go"}},
      {"an unknown holder of another file", {"/srv/x.ini", false, {}}, {}, 15000,
       {"tarvex: waiting for /srv/x.ini, held by another process",
        "tarvex: this run waits up to 15 seconds for it to be let go",
        "another process held the file for over 15 seconds:", "try again once it is let go"}},
  };
  // The rows cover a run of the tool, another program with and without a short name, names holding
  // terminal control bytes, which come out as \x escapes (a carriage return as \x0d), and holders
  // the system cannot tell.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The texts are built directly, with no wait.
    const LockWaitTexts texts = LockWaitTextsOf(c.holder, c.process, c.wait_ms);
    EXPECT_EQ(texts.notice, c.texts.notice);
    EXPECT_EQ(texts.notice_hint, c.texts.notice_hint);
    EXPECT_EQ(texts.given_up, c.texts.given_up);
    EXPECT_EQ(texts.given_up_hint, c.texts.given_up_hint);
    // Neither hint may contain "remove", so no wording tells the user to delete a lock file a run
    // may still hold.
    for (const std::string& text : {texts.notice_hint, texts.given_up_hint})
      EXPECT_EQ(text.find("remove"), std::string::npos) << text;
  }
}

// Standard error names the holder the system tells of and says what to do;
// the plain words are what the log keeps (log_file_test.cc).
TEST(WaitForLock, GivingUpEndsTheRunNamingTheFileHeld) {
  // Each reason is a regular expression, hence the escaped dots and parentheses; both lines must
  // match on standard error.
  struct {
    const char* label;
    LockHolder holder;
    const char* reason;
  } const cases[] = {
      {"the lock file", {"/srv/x.ini.lock", true, {}},
       "tarvex: another run held the lock for over 300 ms: /srv/x\\.ini\\.lock\n"
       "tarvex: try again once it is let go"},
      {"the account file itself", {"/srv/x.ini", false, {}},
       "tarvex: another process held the file for over 300 ms: /srv/x\\.ini"},
      {"the lock file, held by another program",
       {"/srv/x.ini.lock", true, [] { return HolderProcess{77, "flock", false}; }},
       "tarvex: process 77 \\(flock\\) held the lock for over 300 ms: /srv/x\\.ini\\.lock\n"
       "tarvex: end process 77 \\(flock\\), or wait for it to let go of the lock, then try again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Runs in a death-test child: try_take never succeeds, so after 300 ms the child must exit
    // with code 217 and print the reason.
    EXPECT_EXIT(WaitForLock([&](LockHolder& holder) {
                  // Copying c.holder also copies who, so the third row's holder is asked for and
                  // named on standard error.
                  holder = c.holder;
                  return false;
                }, 300),
                ::testing::ExitedWithCode(217), c.reason);
  }
}

// After a second of waiting, two lines on standard error say what is held,
// by whom, and what to do, unless the run is quiet; a shorter wait says
// nothing.
TEST(WaitForLock, ALongWaitSaysOnceWhatItWaitsFor) {
  // held_ms is how long try_take keeps failing: 1300 ms passes the 1000 ms notice point, 300 ms
  // ends before it.
  struct {
    const char* label;
    bool notice;
    int held_ms;
    LockHolder holder;
    std::string err;
  } const cases[] = {
      {"a holder the system names", true, 1300,
       {"/srv/x.ini", false, [] { return HolderProcess{42, "peer", false}; }},
       "tarvex: waiting for /srv/x.ini, held by process 42 (peer)\n"
       "tarvex: it is not a run of tarvex: end process 42 (peer) if it should not hold the file; "
       "this run waits up to 10 seconds for it to let go\n"},
      {"names that would act on a terminal", true, 1300,
       {"/srv/\x1b[2Jx.ini", false, [] { return HolderProcess{42, "\x1b]0;\x07\r\x7f", false}; }},
       "tarvex: waiting for /srv/\\x1b[2Jx.ini, held by process 42 (\\x1b]0;\\x07\\x0d\\x7f)\n"
       "tarvex: it is not a run of tarvex: end process 42 (\\x1b]0;\\x07\\x0d\\x7f) if it "
       "should not hold the file; this run waits up to 10 seconds for it to let go\n"},
      {"a lock file whose holder is unknown", true, 1300, {"/srv/x.ini.lock", true, {}},
       "tarvex: waiting for /srv/x.ini.lock, held by another run\n"
       "tarvex: this run waits up to 10 seconds for it to be let go\n"},
      {"another file whose holder is unknown", true, 1300,
       {"/srv/tarvex.log", false, [] { return HolderProcess{}; }},
       "tarvex: waiting for /srv/tarvex.log, held by another process\n"
       "tarvex: this run waits up to 10 seconds for it to be let go\n"},
      {"quiet", false, 1300, {"/srv/x.ini.lock", true, {}}, ""},
      {"a short wait", true, 300, {"/srv/x.ini.lock", true, {}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Set anew for each row, since the notice switch is shared by the whole process.
    SetLockWaitNotice(c.notice);
    // Fixed before the wait starts, so the holder lets go about held_ms later whatever the pauses.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.held_ms);
    ::testing::internal::CaptureStderr();
    // The bound of 10 seconds is never reached here; it only shows in the texts as "10 seconds".
    WaitForLock([&](LockHolder& holder) {
      holder = c.holder;
      return std::chrono::steady_clock::now() >= until;
    }, 10 * 1000);
    // Many tries fail after the first second, yet each expected text holds the two lines once, and
    // nothing for the quiet row and the short wait.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
  // Left off, so later tests in this process wait in silence.
  SetLockWaitNotice(false);
}

}  // namespace
