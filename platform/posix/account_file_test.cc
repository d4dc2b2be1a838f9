// The account file's lock: waited for, given up on, never left behind.
#include "platform/account_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class AccountFileLockTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    name_ = Path("vellum.ini");
  }

  // Holds the lock as another run would, on a descriptor of its own.
  int HoldLock() const {
    const int fd = open((name_ + ".lock").c_str(), O_RDONLY | O_CREAT, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  }

  std::string name_;
};

TEST_F(AccountFileLockTest, AHeldLockIsWaitedFor) {
  const int held = HoldLock();
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    close(held);
  });
  AccountFileHandle* file = LockAccountFile(name_, 10 * 1000);
  release.join();
  UnlockAccountFile(file);

  // Released: the next one takes it at once, and the lock file stays.
  UnlockAccountFile(LockAccountFile(name_, 0));
  EXPECT_TRUE(fs::exists(name_ + ".lock"));
}

TEST_F(AccountFileLockTest, ALockHeldTooLongEndsTheRun) {
  const int held = HoldLock();
  EXPECT_EXIT(LockAccountFile(name_, 300), ::testing::ExitedWithCode(217),
              "tarvex: another run held the lock for over 300 ms: " + name_ + ".lock");
  close(held);
}

}  // namespace
