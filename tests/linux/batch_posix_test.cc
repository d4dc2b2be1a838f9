// Batches on POSIX: who may read a batch file that holds passwords, and
// names that are no regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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
      {"CSV, a password in a row", "User,Mode,Password\r\nbob,c,\r\ncarol,c,S3cret\r\n", 0644,
       {}, warning},
      {"CSV, a Password column left empty", "User,Mode,Password\r\nbob,c,\r\n", 0644, {}, ""},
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

// A FIFO or a folder is no batch: refused at once with 107, nothing
// written. A FIFO that nobody writes must not hold the run: one still
// running after 20 seconds is given a batch through the FIFO, so that a
// run that reads it ends, and fails the case, rather than hanging.
TEST_F(BatchPosixTest, AFifoOrAFolderIsRefusedWithoutBeingRead) {
  const std::string before = "[USER=alice]\r\nGroup=staff\r\ntarvex=1\r\n";
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  for (const char* name : {"fifo", "folder"}) {
    SCOPED_TRACE(name);
    WriteFile("vellum.ini", before);
    const StartedTool run = Start({std::string("-b") + name});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (StillRunning(run) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (StillRunning(run)) {
      ADD_FAILURE() << "the run waits on " << name;
      const int fd = open(Path(name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        const std::string batch = "-md -ualice\n";
        EXPECT_EQ(write(fd, batch.data(), batch.size()), static_cast<ssize_t>(batch.size()));
        close(fd);
      }
    }
    const ToolResult result = Wait(run);
    EXPECT_EQ(result.status, 107);
    const std::string reason =
        std::string("tarvex: batch ") + name + ": cannot be read: not a regular file";
    EXPECT_EQ(result.err.substr(0, reason.size()), reason) << result.err;
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }
}

}  // namespace
