// The run log as a user finds it: the records runs leave in tarvex.log.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/tool_fixture.h"

namespace {

const std::string kSeparator(78, '=');

bool FitsShape(char c, char shape) {
  const bool digit = c >= '0' && c <= '9';
  if (shape == '9') return digit;
  if (shape == 'F') return digit || (c >= 'A' && c <= 'F');
  return c == shape;
}

// Whether text starts with the shape: "9" stands for a decimal digit, "F"
// for an upper-case hexadecimal one, anything else for itself.
bool StartsWithShape(std::string_view text, std::string_view shape) {
  if (text.size() < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i)
    if (!FitsShape(text[i], shape[i])) return false;
  return true;
}

class LogTest : public ToolTest {
 protected:
  // Stamps are written in the C locale's way (mm/dd/yy, 24-hour) whatever
  // the machine's language settings.
  void SetUp() override {
    ToolTest::SetUp();
    if (const char* all = getenv("LC_ALL")) saved_lc_all_ = all;
    setenv("LC_ALL", "C", 1);
  }
  void TearDown() override {
    if (saved_lc_all_.empty())
      unsetenv("LC_ALL");
    else
      setenv("LC_ALL", saved_lc_all_.c_str(), 1);
    ToolTest::TearDown();
  }

  // The log's lines with each leading timestamp checked and taken off
  // (separator lines have none). Every line must end with CR LF.
  std::vector<std::string> Unstamped() const {
    const std::string log = ReadFile("tarvex.log");
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < log.size()) {
      const std::size_t end = log.find("\r\n", at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "unterminated last line: " << log.substr(at);
        break;
      }
      const std::string line = log.substr(at, end - at);
      at = end + 2;
      if (line == kSeparator) {
        lines.push_back(line);
      } else if (StartsWithShape(line, "99/99/99 99:99:99")) {
        lines.push_back(line.substr(17));
      } else if (StartsWithShape(line, "99/99/99")) {
        // Exactly midnight: the date alone.
        lines.push_back(line.substr(8));
      } else {
        ADD_FAILURE() << "line without a timestamp: " << line;
        lines.push_back(line);
      }
    }
    return lines;
  }

  // The three header lines of a run with these parameters, as Unstamped
  // gives them.
  std::vector<std::string> Header(const std::string& parameters) const {
    return {kSeparator, ": Program executed.", Tool() + " " + parameters};
  }

  // The log's lines of a refusal, after the header.
  std::vector<std::string> ErrorLines(int code, const std::string& message,
                                      const std::string& user, const std::string& password,
                                      const std::string& mode) const {
    return {": ERROR :" + std::to_string(code) + ":" + message,
            ":   USER  :" + user,
            ":   PASS  :" + password,
            ":   GROUP :",
            ":   MODE  :" + mode,
            ":   INI   :" + Path("vellum.ini")};
  }

  static std::vector<std::string> Join(std::vector<std::string> lines,
                                       const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  }

 private:
  std::string saved_lc_all_;
};

TEST_F(LogTest, ARefusedRunLeavesItsHeaderAndErrorBlock) {
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  const struct {
    const char* label;
    bool file_exists;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {"missing account file", false, {"-mc", "-ujdoe", "-l"}, 101,
       Join(Header("-mc -ujdoe -l "), ErrorLines(101, "INI File Not Found", "jdoe", "", "c"))},
      {"missing account file, quiet: header only", false, {"-mc", "-ujdoe", "-l", "-q"}, 101,
       Header("-mc -ujdoe -l -q ")},
      {"bad mode", true, {"-mx", "-ujdoe", "-l"}, 104,
       Join(Join(Header("-mx -ujdoe -l "), {found}),
            ErrorLines(104, "Bad Mode Parameter - Mode not supported.", "jdoe", "", "x"))},
      {"bad mode, quiet", true, {"-q", "-L", "-mx"}, 104, Join(Header("-q -L -mx "), {found})},
      {"parameters as typed, extra ones too", false, {"-MC", "-uJ Doe", "-LOG", "extra"}, 101,
       Join(Header("-MC -uJ Doe -LOG extra "),
            ErrorLines(101, "INI File Not Found", "J Doe", "", "c"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::remove(Path("tarvex.log").c_str());
    if (c.file_exists)
      WriteFile("vellum.ini", "");
    else
      std::remove(Path("vellum.ini").c_str());
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(Unstamped(), c.lines);
  }
}

TEST_F(LogTest, ASuccessfulRunLogsTheAccountFileAndItsResult) {
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string out;
    std::vector<std::string> lines;
  } cases[] = {
      {"add", {"-ma", "-ujdoe", "-l"}, "User Add Successful\r\n",
       Join(Header("-ma -ujdoe -l "), {found, ": User Add Successful (jdoe)"})},
      {"quiet change with a password", {"-q", "-mc", "-ujdoe", "-psecret", "-l"}, "",
       Join(Header("-q -mc -ujdoe -p******** -l "), {found, ": User Change Successful (jdoe)"})},
      {"delete", {"-md", "-ujdoe", "-l"}, "User Delete Successful\r\n",
       Join(Header("-md -ujdoe -l "), {found, ": User Delete Successful (jdoe)"})},
  };
  WriteFile("vellum.ini", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::remove(Path("tarvex.log").c_str());
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(Unstamped(), c.lines);
  }
  EXPECT_EQ(ReadFile("tarvex.log").find("secret"), std::string::npos);
}

TEST_F(LogTest, EveryRunAddsARecord) {
  WriteFile("vellum.ini", "");
  EXPECT_EQ(Run({"-mx", "-ujdoe", "-l"}).status, 104);
  EXPECT_EQ(Run({"-mx", "-ubob", "-l"}).status, 104);
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  const std::string bad_mode = "Bad Mode Parameter - Mode not supported.";
  EXPECT_EQ(Unstamped(),
            Join(Join(Join(Join(Header("-mx -ujdoe -l "), {found}),
                           ErrorLines(104, bad_mode, "jdoe", "", "x")),
                      Join(Header("-mx -ubob -l "), {found})),
                 ErrorLines(104, bad_mode, "bob", "", "x")));
}

TEST_F(LogTest, RunsWithoutTheLogSwitchOrWithAnEmptyListLeaveNoLog) {
  WriteFile("vellum.ini", "");
  const struct {
    const char* label;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"log alone", {"-l"}, 0},
      {"log and quiet alone", {"-l", "-q"}, 0},
      {"no log switch", {"-mx"}, 104},
      {"a value starting with l is no switch", {"-ml"}, 104},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Run(c.args).status, c.status);
    EXPECT_FALSE(Exists("tarvex.log"));
  }
}

TEST_F(LogTest, TheLogNeverHoldsAPasswordOrAControlCharacter) {
  WriteFile("vellum.ini", "");
  const ToolResult result =
      Run({"-mx", "-uj\rd\ne\x1a", "-psecret", "-P", "-Psecret2", "-h\tx", "-l"});
  EXPECT_EQ(result.status, 104);
  // The console shows the password to the one who typed it.
  EXPECT_NE(result.out.find("Pass  :secret\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile("tarvex.log").find("secret"), std::string::npos);
  EXPECT_EQ(Unstamped(),
            Join(Join(Header("-mx -uj?d?e? -p******** -P ******** -h?x -l "),
                      {": INI File Found :" + Path("vellum.ini")}),
                 ErrorLines(104, "Bad Mode Parameter - Mode not supported.", "j?d?e?",
                            "********", "x")));
}

// "-p S3cret" leaves -p without a value and S3cret as an extra parameter:
// still the password as typed, so it never reaches the log either.
TEST_F(LogTest, APasswordTypedApartFromItsOptionIsMasked) {
  WriteFile("vellum.ini", "");
  const ToolResult result = Run({"-mx", "-ujdoe", "-p", "S3cret", "-l"});
  EXPECT_EQ(result.status, 104);
  EXPECT_EQ(ReadFile("tarvex.log").find("S3cret"), std::string::npos);
  EXPECT_EQ(Unstamped(),
            Join(Join(Header("-mx -ujdoe -p ******** -l "), {": INI File Found :" + Path("vellum.ini")}),
                 ErrorLines(104, "Bad Mode Parameter - Mode not supported.", "jdoe", "", "x")));
}

TEST_F(LogTest, AnEndOfFileMarkNearTheEndIsCutAway) {
  const std::string old_record = "01/02/03 04:05:06: old\r\n";
  const std::string far(200, 'x');
  const struct {
    const char* label;
    std::string before;
    std::string kept;
  } cases[] = {
      {"mark at the end", old_record + "\x1a", old_record},
      {"mark and text after it", old_record + "\x1a" + "junk", old_record},
      {"mark farther than 128 bytes from the end stays", "\x1a" + far + "\r\n",
       "\x1a" + far + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("tarvex.log", c.before);
    EXPECT_EQ(Run({"-mx", "-l"}).status, 101);
    const std::string log = ReadFile("tarvex.log");
    EXPECT_EQ(log.substr(0, c.kept.size()), c.kept);
    EXPECT_EQ(log.substr(c.kept.size(), kSeparator.size() + 2), kSeparator + "\r\n");
  }
}

// Only a regular file is a log: a FIFO would swallow the records, or block
// the run for good once nobody reads it. A link is followed.
TEST_F(LogTest, ALogThatIsNoRegularFileEndsTheRunWith217) {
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
    for (int waited = 0; waited < 100; ++waited) {
      siginfo_t info{};
      waitid(P_PID, static_cast<id_t>(started.pid), &info, WEXITED | WNOHANG | WNOWAIT);
      if (info.si_pid != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(started.pid, SIGKILL);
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

TEST_F(LogTest, ALogThatCannotBeOpenedEndsTheRunWith217) {
  ASSERT_EQ(mkdir(Path("tarvex.log").c_str(), 0755), 0);
  WriteFile("vellum.ini", "");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "not quiet");
    std::vector<std::string> args = {"-mx", "-ujdoe", "-l"};
    if (quiet) args.push_back("-q");
    const ToolResult result = Run(args);
    EXPECT_EQ(result.status, 217);
    const std::string_view shape = "Runtime error 217 at FFFFFFFF\r\n";
    EXPECT_TRUE(result.out.size() == shape.size() && StartsWithShape(result.out, shape))
        << result.out;
    if (!quiet) {
      EXPECT_NE(result.err.find(Path("tarvex.log")), std::string::npos) << result.err;
    }
  }
}

TEST_F(LogTest, ARunWaitsWhileAnotherHoldsTheLog) {
  WriteFile("vellum.ini", "");
  WriteFile("tarvex.log", "");
  const int holder = open(Path("tarvex.log").c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  const StartedTool started = Start({"-mx", "-ujdoe", "-l"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int wstatus = 0;
  EXPECT_EQ(waitpid(started.pid, &wstatus, WNOHANG), 0) << "the run did not wait";
  const std::string held = "01/02/03 04:05:06: held\r\n";
  ASSERT_EQ(write(holder, held.data(), held.size()), static_cast<ssize_t>(held.size()));
  close(holder);
  EXPECT_EQ(Wait(started).status, 104);
  EXPECT_EQ(Unstamped(),
            Join(Join(Join({": held"}, Header("-mx -ujdoe -l ")),
                      {": INI File Found :" + Path("vellum.ini")}),
                 ErrorLines(104, "Bad Mode Parameter - Mode not supported.", "jdoe", "", "x")));
}

TEST_F(LogTest, RunsSideBySideEachLeaveAWholeRecord) {
  WriteFile("vellum.ini", "");
  // Even runs add their account, odd ones are refused.
  constexpr int kRuns = 8;
  const auto mode = [](int run) { return run % 2 == 0 ? std::string("a") : std::string("x"); };
  std::vector<StartedTool> started;
  for (int i = 0; i < kRuns; ++i)
    started.push_back(Start({"-m" + mode(i), "-uuser" + std::to_string(i), "-l"}));
  for (int i = 0; i < kRuns; ++i)
    EXPECT_EQ(Wait(started[static_cast<std::size_t>(i)]).status, i % 2 == 0 ? 0 : 104);

  // Cut the log into records at the separators; each must be exactly one
  // run's record.
  const std::vector<std::string> lines = Unstamped();
  std::vector<std::vector<std::string>> records;
  for (const std::string& line : lines) {
    if (line == kSeparator) records.emplace_back();
    ASSERT_FALSE(records.empty()) << "text before the first separator";
    records.back().push_back(line);
  }
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kRuns));
  std::vector<int> seen;
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  for (const auto& record : records) {
    ASSERT_GE(record.size(), 3u);
    const int run = std::stoi(record[2].substr(record[2].find(" -uuser") + 7));
    seen.push_back(run);
    const std::string user = "user" + std::to_string(run);
    const std::vector<std::string> header =
        Join(Header("-m" + mode(run) + " -u" + user + " -l "), {found});
    if (run % 2 == 0) {
      EXPECT_EQ(record, Join(header, {": User Add Successful (" + user + ")"}));
    } else {
      EXPECT_EQ(record, Join(header, ErrorLines(104, "Bad Mode Parameter - Mode not supported.",
                                                user, "", "x")));
    }
  }
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    const std::string section = "[USER=user" + std::to_string(i) + "]";
    EXPECT_EQ(ReadFile("vellum.ini").find(section) != std::string::npos, i % 2 == 0) << section;
  }
}

TEST_F(LogTest, AnUnknownLocaleStampsAsTheCLocale) {
  unsetenv("LC_ALL");
  setenv("LC_TIME", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(Run({"-mx", "-l"}).status, 101);
  unsetenv("LC_TIME");
  EXPECT_EQ(Unstamped(),
            Join(Header("-mx -l "), ErrorLines(101, "INI File Not Found", "", "", "x")));
}

}  // namespace
