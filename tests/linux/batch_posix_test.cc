// Batches on POSIX: who may read a batch file that holds passwords.
#include <sys/stat.h>

#include "tests/tool_fixture.h"

namespace {

using BatchPosixTest = ToolTest;

TEST_F(BatchPosixTest, ABatchWithPasswordsReadableByOthersIsWarnedOf) {
  const std::string warning =
      "tarvex: warning: batch jobs.txt holds passwords and users other than its owner may read "
      "it\n";
  struct {
    const char* label;
    std::string batch;
    mode_t mode;
    std::vector<std::string> extra;
    std::string err;
  } const cases[] = {
      {"others may read it", "-mc -ubob -pS3cret\n", 0644, {}, warning},
      {"the group may read it", "-mc -ubob -pS3cret\n", 0640, {}, warning},
      {"the owner alone", "-mc -ubob -pS3cret\n", 0600, {}, ""},
      {"no password in it", "-mc -ubob -gstaff\n", 0644, {}, ""},
      {"quiet", "-mc -ubob -pS3cret\n", 0644, {"-q"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "");
    WriteFile("jobs.txt", c.batch);
    ASSERT_EQ(chmod(Path("jobs.txt").c_str(), c.mode), 0);
    std::vector<std::string> args = {"-bjobs.txt"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolResult result = RunTarvex(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
