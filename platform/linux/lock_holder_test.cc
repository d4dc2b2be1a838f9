// Who holds a lock, asked while each call the answer needs fails in turn:
// the answer names the holder, or less of it, or nothing, never someone
// else; and every call it makes goes through the system call table.
#include "platform/linux/lock_holder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "tests/scratch_dir.h"

namespace {

class FlockHolderTest : public ScratchDirTest {};

TEST_F(FlockHolderTest, EachCallFailedInTurnGivesTheHolderOrLessOfIt) {
  WriteFile("held", "");
  const std::string path = Path("held");
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Holds the lock until the test closes its end of done (or ends).
    close(ready[0]);
    close(done[1]);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    char c = 'x';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    while (read(done[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char c = 0;
  const bool locked = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);

  HolderProcess whole;
  std::vector<std::string> calls;
  std::vector<HolderProcess> answers;
  {
    SystemCallSeam seam;
    seam.FailCall(0);
    whole = FlockHolder(fd);
    calls = seam.Calls();
    for (long n = 1; n <= static_cast<long>(calls.size()); ++n) {
      seam.FailCall(n);
      answers.push_back(FlockHolder(fd));
    }
  }
  close(fd);
  close(done[1]);
  int status = 0;
  waitpid(child, &status, 0);

  ASSERT_TRUE(locked);
  EXPECT_EQ(whole.id, child);
  EXPECT_FALSE(whole.name.empty());
  // The test's own process started no tool.
  EXPECT_FALSE(whole.tool_run);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "fstat");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "pread"), calls.end());
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE("failing call " + std::to_string(i + 1) + ": " + calls[i]);
    const HolderProcess& answer = answers[i];
    const bool same_name = answer.name == whole.name || answer.name.empty();
    EXPECT_TRUE(answer.id == 0 ? answer.name.empty() : answer.id == whole.id && same_name)
        << answer.id << " " << answer.name;
    EXPECT_FALSE(answer.tool_run);
  }
}

}  // namespace
