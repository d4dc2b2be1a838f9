// Runs killed at every system call of their work on a file of thousands of
// accounts: the file is the old one or the new one, byte for byte; the next
// run is not blocked, and no file of the killed run outlives the next run.
#include <gtest/gtest.h>

#include "tests/linux/proof_support.h"

namespace {

class ProofCrashTest : public ProofTest {};

TEST_F(ProofCrashTest, AKilledRunLeavesTheOldFileOrTheNew) {
  const std::string missing = StraceMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;

  const std::string old = ManyAccounts(2000);
  struct {
    const char* label;
    std::vector<std::string> args;
    int again;  // the status of the same run once the killed one took effect
  } const cases[] = {
      {"add", {"-ma", "-unew", "-gstaff", "-hC:\\srv\\new", "-xno", "-eyes", "-a/srv/new,RL"}, 103},
      {"change", {"-mc", "-uuser1000", "-gother", "-a/srv/x,RW", "-a/srv/y,RL", "-a/srv/z,L"}, 0},
      {"delete", {"-md", "-uuser1000"}, 0},
  };
  // The lock file as the first run leaves it: each run then makes the same
  // calls as the traced one.
  WriteFile("vellum.ini.lock", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", old);
    ToolResult clean;
    // From the existence test on.
    const std::vector<SyscallPoint> points = TraceOf(c.args, "vellum.ini", &clean);
    ASSERT_EQ(clean.status, 0) << clean.err;
    const std::string now = ReadFile("vellum.ini");
    const std::vector<std::string> files = ListDir();
    ASSERT_GT(points.size(), 20u);

    int killed = 0;
    int left_old = 0;
    for (const SyscallPoint& point : points) {
      SCOPED_TRACE("killed at " + point.line);
      WriteFile("vellum.ini", old);
      const ToolResult result = RunTraced(
          {"-o", "/dev/null", "-e", "trace=" + point.name, "-e",
           "inject=" + point.name + ":signal=SIGKILL:when=" + std::to_string(point.occurrence)},
          c.args);
      killed += result.status == 128 + 9;
      const std::string after = ReadFile("vellum.ini");
      EXPECT_TRUE(after == old || after == now) << "a file of " << after.size() << " bytes";
      left_old += after == old;

      // The next run is not blocked, and leaves no file of the killed one.
      const ToolResult next = RunTarvex(c.args);
      EXPECT_EQ(next.status, after == old ? 0 : c.again) << next.err;
      EXPECT_TRUE(SameBytes(ReadFile("vellum.ini"), now));
      EXPECT_EQ(ListDir(), files);
    }
    std::cout << c.label << ": " << points.size() << " points, old left " << left_old << "\n";
    EXPECT_EQ(killed, static_cast<int>(points.size())) << "strace missed some of the points";
    EXPECT_GT(left_old, 0);
    EXPECT_LT(left_old, killed);
  }
}

}  // namespace
