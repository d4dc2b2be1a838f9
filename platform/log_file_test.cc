// The run log's file, as every system provides it.
#include "platform/log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/scratch_dir.h"

// The holder a dying test keeps: where a leak checker at exit still finds it.
LogFileHandle* held_log_file = nullptr;

namespace {

namespace fs = std::filesystem;

class LogFileTest : public ScratchDirTest {
 protected:
  std::string LogPath() const { return Path("tarvex.log"); }

  void Write(const std::string& bytes) const { WriteFile("tarvex.log", bytes); }
  std::string Read() const { return ReadFile("tarvex.log"); }
};

TEST_F(LogFileTest, AppendsAfterCuttingAtAnEndOfFileMarkNearTheEnd) {
  const std::string block(200, 'x');
  const std::string mark(1, '\x1a');
  const struct {
    const char* label;
    std::string before;
    bool exists;
    std::string after;   // once "NEW" has been appended
  } cases[] = {
      {"no file", "", false, "NEW"},
      {"empty file", "", true, "NEW"},
      {"no mark", "old\r\n", true, "old\r\nNEW"},
      {"mark at the end", "old\r\n" + mark, true, "old\r\nNEW"},
      {"only a mark", mark, true, "NEW"},
      {"two marks: cut at the first", "ab" + mark + "cd" + mark + "ef", true, "abNEW"},
      {"mark 128 bytes from the end", mark + std::string(127, 'y'), true, "NEW"},
      {"mark 129 bytes from the end stays", mark + std::string(128, 'y'), true,
       mark + std::string(128, 'y') + "NEW"},
      {"only the last 128 bytes count", block + mark + block, true, block + mark + block + "NEW"},
      {"first mark of the last 128", block + mark + "y" + mark + "z", true, block + "NEW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(LogPath());
    if (c.exists) Write(c.before);
    LogFileHandle* file = OpenLogFile(LogPath());
    AppendToLogFile(*file, "NEW");
    CloseLogFile(file);
    EXPECT_EQ(Read(), c.after);
  }
}

TEST_F(LogFileTest, WaitsWhileAnotherRunHoldsIt) {
  Write("old\r\n");
  LogFileHandle* holder = OpenLogFile(LogPath());

  std::atomic<bool> released = false;
  std::thread other([&] {
    LogFileHandle* file = OpenLogFile(LogPath());
    EXPECT_TRUE(released);
    AppendToLogFile(*file, "second\r\n");
    CloseLogFile(file);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // While held, readers still read it, and what the holder writes lands
  // before anything the other writes.
  EXPECT_EQ(Read(), "old\r\n");
  AppendToLogFile(*holder, "first\r\n");
  released = true;
  CloseLogFile(holder);
  other.join();
  EXPECT_EQ(Read(), "old\r\nfirst\r\nsecond\r\n");
}

TEST_F(LogFileTest, ALogHeldTooLongEndsTheRun) {
  Write("old\r\n");
  EXPECT_EXIT(
      {
        held_log_file = OpenLogFile(LogPath());
        OpenLogFile(LogPath(), 300);
      },
      ::testing::ExitedWithCode(217),
      Literally("tarvex: another process held the file for over 300 ms: " + LogPath()));
  // The holder here is the dying process itself, so its run-time error is
  // recorded in the log it holds (two lines); the opener that gave up
  // neither cut nor wrote anything.
  const std::string log = Read();
  EXPECT_EQ(log.rfind("old\r\n", 0), 0u) << log;
  EXPECT_NE(log.find(": Runtime error 217 at "), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
}

TEST_F(LogFileTest, TheRunTimeErrorPathWritesOnlyIntoTheLogHeldOpen) {
  Write("old\r\n");
  AppendToHeldLogFile("before\r\n");
  LogFileHandle* log = OpenLogFile(LogPath());
  AppendToHeldLogFile("held\r\n");
  CloseLogFile(log);
  AppendToHeldLogFile("after\r\n");
  EXPECT_EQ(Read(), "old\r\nheld\r\n");
}

}  // namespace
