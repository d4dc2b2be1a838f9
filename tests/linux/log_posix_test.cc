// The run log on POSIX: settings from the locale the environment names;
// FIFOs and links in the log's place; the user who called sudo.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "tests/log_fixture.h"

namespace {

using PosixLogTest = LogTest;

TEST_F(PosixLogTest, AnUnknownLocaleStampsAsTheCLocale) {
  environment_ = {"LC_ALL=", "LC_TIME=xx_NOWHERE.UTF-8"};
  EXPECT_EQ(RunTarvex({"-mx", "-l"}).status, 101);
  EXPECT_EQ(Unstamped(),
            Join(Header("-mx -l "), ErrorLines(101, "INI File Not Found", "", "", "x")));
}

// sudo leaves the caller in SUDO_USER and SUDO_UID; the name is escaped,
// since anyone can put any bytes there.
TEST_F(PosixLogTest, ThroughSudoTheLogNamesTheCaller) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::string me = entry->pw_name;
  // Another user's id: believed whether the tests run as root or not.
  const std::string other = "SUDO_UID=" + std::to_string(getuid() + 1);
  const struct {
    const char* label;
    std::vector<std::string> environment;
    std::string line;
  } cases[] = {
      {"sudo's variables", {"SUDO_USER=bob", other}, ": Run by :" + me + " (through sudo by bob)"},
      {"a caller with control bytes", {"SUDO_USER=b\x1b]0;x\x07o\\b", other},
       ": Run by :" + me + " (through sudo by b\\x1B]0;x\\x07o\\x5Cb)"},
      {"an empty caller", {"SUDO_USER=", other}, ": Run by :" + me},
      {"no SUDO_UID beside it, run as root only", {"SUDO_USER=bob", "SUDO_UID="},
       ": Run by :" + me + (IsRoot() ? " (through sudo by bob)" : "")},
  };
  WriteFile("vellum.ini", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::remove(Path("tarvex.log").c_str());
    environment_ = {"LC_ALL=C"};
    environment_.insert(environment_.end(), c.environment.begin(), c.environment.end());
    EXPECT_EQ(RunTarvex({"-md", "-ujdoe", "-l", "-w"}).status, 0);
    EXPECT_EQ(Unstamped(), Join(Header("-md -ujdoe -l -w "),
                                {c.line, ": INI File Found :" + Path("vellum.ini"),
                                 ": User Delete Successful (jdoe)"}));
  }
}

// Only a regular file is a log: a FIFO would swallow the records, or block
// the run for good once nobody reads it. A link is followed.
TEST_F(PosixLogTest, ALogThatIsNoRegularFileEndsTheRunWith217) {
  WriteFile("vellum.ini", "");
  ASSERT_EQ(mkdir(Path("var").c_str(), 0755), 0);
  struct {
    const char* label;
    std::function<void()> make;
    std::string reason;  // empty: the run logs
  } const cases[] = {
      {"a FIFO", [this] { ASSERT_EQ(mkfifo(Path("tarvex.log").c_str(), 0600), 0); },
       "tarvex: not a regular file: " + Path("tarvex.log") + "\n"},
      {"a link to a FIFO",
       [this] {
         ASSERT_EQ(mkfifo(Path("var/fifo").c_str(), 0600), 0);
         ASSERT_EQ(symlink("var/fifo", Path("tarvex.log").c_str()), 0);
       },
       "tarvex: not a regular file: " + Path("tarvex.log") + "\n"},
      {"a link to a regular file elsewhere",
       [this] { ASSERT_EQ(symlink("var/tarvex.log", Path("tarvex.log").c_str()), 0); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::remove(Path("tarvex.log").c_str());
    std::remove(Path("var/fifo").c_str());
    c.make();
    const StartedTool started = Start({"-mx", "-l"});
    // A run blocked on the FIFO is ended, so that the case fails, not hangs.
    for (int waited = 0; waited < 100 && StillRunning(started); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Kill(started);
    const ToolResult result = Wait(started);
    if (c.reason.empty()) {
      EXPECT_EQ(result.status, 104);
      EXPECT_NE(ReadFile("var/tarvex.log").find("Program executed."), std::string::npos);
    } else {
      EXPECT_EQ(result.status, 217);
      EXPECT_EQ(result.err, c.reason);
    }
  }
}

}  // namespace
