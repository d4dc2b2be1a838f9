// The run log's file on POSIX: the hold is an flock on the file, which
// another program may take too, and the name may be replaced while a run
// waits.
#include "platform/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class PosixLogFileTest : public ScratchDirTest {
 protected:
  std::string LogPath() const { return Path("tarvex.log"); }

  void Write(const std::string& bytes) const { WriteFile("tarvex.log", bytes); }
  std::string Read() const { return ReadFile("tarvex.log"); }
};

TEST_F(PosixLogFileTest, FollowsAFileReplacedWhileWaiting) {
  Write("old\r\n");
  const int holder = open(LogPath().c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  std::thread other([&] {
    LogFileHandle* file = OpenLogFile(LogPath());
    AppendToLogFile(*file, "second\r\n");
    CloseLogFile(file);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  fs::remove(LogPath());
  Write("new\r\n");
  close(holder);
  other.join();
  EXPECT_EQ(Read(), "new\r\nsecond\r\n");
}

}  // namespace
