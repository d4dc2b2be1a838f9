// Text from outside the tool on standard error, on POSIX: a process may give
// itself any name, and the run that waits for it must not hand that name
// to its user's terminal as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/tool_fixture.h"

namespace {

using TerminalTextPosixTest = ToolTest;

// A process named name that holds an flock on path until it is let go (or
// the test ends): it waits for the end of a pipe that only this object
// holds open.
class NamedHolder {
 public:
  NamedHolder(const std::string& path, const std::string& name) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe2";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
      const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      const char held = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      char byte;
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char held = 'n';
    EXPECT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y') << "the holder could not lock " << path;
    close(ready[0]);
  }
  ~NamedHolder() { Release(); }
  NamedHolder(const NamedHolder&) = delete;
  NamedHolder& operator=(const NamedHolder&) = delete;

  void Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

// The name sets the terminal's title, rings its bell, goes back to the
// start of the line and clears the screen: none of it reaches standard
// error as it is, nor does a file name made the same way.
TEST_F(TerminalTextPosixTest, AHolderNamedWithEscapeSequencesIsShownEscaped) {
  const std::string file = "e\x1b[1m.ini";
  WriteFile(file, "");
  NamedHolder holder(Path(file + ".lock"), "\x1b]0;own\x07\r\x1b[2J");
  const StartedTool run = Start({"-ma", "-ub", "-i" + file});
  // The notice comes after a second; the lock is let go once it is there,
  // well before the run's own wait runs out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  while (ReadWholeFile(run.err_file).find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  holder.Release();
  const ToolResult result = Wait(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "User Add Successful\r\n");
  EXPECT_NE(result.err.find(Path("e\\x1b[1m.ini.lock") + ", held by process "),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find(" (\\x1b]0;own\\x07\\x0d\\x1b[2J)\n"), std::string::npos)
      << result.err;
  for (const char c : result.err)
    EXPECT_FALSE((static_cast<unsigned char>(c) < 32 && c != '\n') || c == '\x7f')
        << "byte " << static_cast<int>(c) << " in " << result.err;
}

}  // namespace
