// The progress line of a long batch: at a terminal, unless quiet, once the
// batch has run for a second, standard error shows how many operations of
// how many are done, on one line rewritten in place and cleared at the end.
// The stand-in password library takes 0.6 seconds for "slow", so a batch of
// three adds with it runs for about 1.8 seconds, and 0.3 for "brief".
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/linux/terminal_run.h"
#include "tests/tool_fixture.h"

namespace {

constexpr char kAdded[] = "User Add Successful\r\n";

// "tarvex: N of 3 operations done" after a carriage return.
std::string Shown(int done) {
  return "\rtarvex: " + std::to_string(done) + " of 3 operations done";
}

// Blanks over the last line shown, between carriage returns.
const std::string kCleared = "\r" + std::string(Shown(3).size() - 1, ' ') + "\r";

class ProgressTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    std::filesystem::copy_file(STAND_IN_PASSWD, Path(PASSWD_LIBRARY_NAME),
                               std::filesystem::copy_options::overwrite_existing);
  }

  // The batch file, readable by its owner alone (it holds passwords), and
  // an empty account file.
  void Prepare(const std::string& batch) const {
    WriteFile("vellum.ini", "");
    WriteFile("jobs.txt", batch);
    chmod(Path("jobs.txt").c_str(), 0600);
  }
};

const std::string kSlowBatch = "-ma -ua -pslow\n-ma -ub -pslow\n-ma -uc -pslow\n";

// What the terminal shows, byte for byte. The slow adds end at 0.6, 1.2 and
// 1.8 seconds or later: the first may come after the second has passed on a
// loaded machine, so its line may or may not show; the other two always do.
TEST_F(ProgressTest, AtATerminalALongBatchShowsItsCountAndClearsIt) {
  const std::string results = std::string(kAdded) + kAdded + kAdded;
  // The terminal turns each line feed into CR LF.
  const std::string results_shown = "User Add Successful\r\r\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string batch;
    bool out_to_terminal;
    std::string tail;  // what the terminal shows, after "1 of 3" if that shows
    std::string out;   // standard output, when it goes to a file
  } const cases[] = {
      {"a batch longer than a second", {"-bjobs.txt", "-l"}, kSlowBatch, false,
       Shown(2) + Shown(3) + kCleared, results},
      {"standard output at the terminal too: the results follow the clear",
       {"-bjobs.txt", "-l"}, kSlowBatch, true,
       Shown(2) + Shown(3) + kCleared + results_shown + results_shown + results_shown, ""},
      {"quiet", {"-bjobs.txt", "-l", "-q"}, kSlowBatch, false, "", ""},
      // Its first operation ends after 0.3 seconds, the batch well before
      // the first second.
      {"a batch shorter than a second", {"-bjobs.txt", "-l"},
       "-ma -ua -pbrief\n-ma -ub\n-ma -uc\n", false, "", results},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Prepare(c.batch);
    std::remove(Path("tarvex.log").c_str());
    std::remove(Path("out").c_str());
    TerminalRun run(Tool(), c.args, Dir(), c.out_to_terminal ? "" : Path("out"));
    EXPECT_EQ(run.Wait(20), 0);
    const std::string& shown = run.Shown();
    if (c.tail.empty()) {
      EXPECT_EQ(shown, c.out_to_terminal ? results_shown + results_shown + results_shown : "");
    } else if (shown != c.tail) {
      EXPECT_EQ(shown, Shown(1) + c.tail);
    }
    if (!c.out_to_terminal) {
      EXPECT_EQ(ReadFile("out"), c.out);
    }
    EXPECT_NE(ReadFile("vellum.ini").find("[USER=c]"), std::string::npos);
    // The log never holds the progress line.
    const std::string log = ReadFile("tarvex.log");
    EXPECT_NE(log.find("User Add Successful (c)"), std::string::npos);
    EXPECT_EQ(log.find("operations done"), std::string::npos);
  }
}

// A batch that ends early finds the count's line cleared before it says
// why: a refused line, and the run-time error path too (its reason must not
// run on from the end of the count). Nothing is written either way.
TEST_F(ProgressTest, ABatchEndedAfterTheCountShowsFindsTheLineCleared) {
  const struct {
    const char* label;
    std::string third;  // the line that ends the batch
    int status;
    std::string said;   // what standard error says then, as the terminal shows it
  } cases[] = {
      {"a refused line", "-ma -ua\n", 103,
       "tarvex: batch jobs.txt line 3: refused (103); nothing was written\r\n"
       "tarvex: the account exists already; to change it, use -mc\r\n"},
      {"the password library failing", "-ma -uc -pfail\n", 217,
       "tarvex: the password library returned no encoded password\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Prepare("-ma -ua -pslow\n-ma -ub -pslow\n" + c.third);
    TerminalRun run(Tool(), {"-bjobs.txt"}, Dir(), Path("out"));
    EXPECT_EQ(run.Wait(20), c.status);
    std::string shown = run.Shown();
    if (shown.rfind(Shown(1), 0) == 0) shown.erase(0, Shown(1).size());
    EXPECT_EQ(shown, Shown(2) + "\r" + std::string(Shown(2).size() - 1, ' ') + "\r" + c.said);
    EXPECT_EQ(ReadFile("vellum.ini"), "");
  }
}

// Standard error that is not a terminal never shows the count.
TEST_F(ProgressTest, NoCountWhenStandardErrorIsNotATerminal) {
  Prepare(kSlowBatch);
  const StartedTool started = Start({"-bjobs.txt"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (StillRunning(started) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (StillRunning(started)) {
    ADD_FAILURE() << "the batch did not end";
    Kill(started);
  }
  const ToolResult result = Wait(started);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, std::string(kAdded) + kAdded + kAdded);
}

}  // namespace
