// The account file's lock and replacement, as every system provides them.
#include "platform/account_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/scratch_dir.h"

// The holder a dying test keeps: where a leak checker at exit still finds it.
AccountFileHandle* held_account_file = nullptr;

namespace {

namespace fs = std::filesystem;

class AccountFileTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    name_ = Path("vellum.ini");
  }

  // Replaces the file's contents: the first keep bytes of it, then text.
  void Replace(std::uint64_t keep, std::string_view text, bool commit) const {
    AccountFileHandle* file = LockAccountFile(name_, 0);
    BeginAccountFileReplacement(*file);
    CopyToReplacement(*file, 0, keep);
    WriteReplacement(*file, text);
    if (commit) CommitAccountFileReplacement(*file);
    UnlockAccountFile(file);
  }

  std::string name_;
};

TEST_F(AccountFileTest, ReadsTheFileAndReplacesItWhole) {
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  AccountFileHandle* file = LockAccountFile(name_, 0);
  char buffer[64];
  EXPECT_EQ(std::string(buffer, ReadAccountFile(*file, 10, buffer, sizeof buffer)), "Group=x\r\n");
  EXPECT_EQ(ReadAccountFile(*file, 19, buffer, sizeof buffer), 0u);
  UnlockAccountFile(file);

  Replace(10, "Group=y\r\n", true);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=y\r\n");
  // The lock file stays; the new contents' file is gone.
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
}

TEST_F(AccountFileTest, AReplacementNotCommittedLeavesTheFileAsItWas) {
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  Replace(10, "Group=y\r\n", false);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=x\r\n");
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
}

// A name that stands for no file is reported, and nothing is made for it:
// not the file, not its lock.
TEST_F(AccountFileTest, AMissingFileIsReportedAndNothingIsMade) {
  EXPECT_EQ(LockAccountFile(name_, 0), nullptr);
  EXPECT_EQ(ListDir(), std::vector<std::string>{});
}

TEST_F(AccountFileTest, AHeldLockIsWaitedFor) {
  WriteFile("vellum.ini", "");
  AccountFileHandle* held = LockAccountFile(name_, 0);
  std::atomic<bool> released = false;
  std::thread release([held, &released] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    released = true;
    UnlockAccountFile(held);
  });
  AccountFileHandle* file = LockAccountFile(name_, 10 * 1000);
  EXPECT_TRUE(released);
  release.join();
  UnlockAccountFile(file);

  // Released: the next one takes it at once, and the lock file stays.
  UnlockAccountFile(LockAccountFile(name_, 0));
  EXPECT_TRUE(fs::exists(name_ + ".lock"));
}

TEST_F(AccountFileTest, ALockHeldTooLongEndsTheRun) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  EXPECT_EXIT(
      {
        held_account_file = LockAccountFile(name_, 0);
        LockAccountFile(name_, 300);
      },
      ::testing::ExitedWithCode(217),
      Literally("tarvex: another run held the lock for over 300 ms: " + name_ + ".lock"));
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\n");
}

// A test run locks, reads and checks the file, and leaves the folder as it
// found it: no lock file is made, no leftover of a killed run removed. The
// real run that follows makes the one and removes the other.
TEST_F(AccountFileTest, ATestRunCreatesChangesAndRemovesNothing) {
  // No process runs under a number this high.
  const std::string leftover = "vellum.ini.tarvex-new.2147483646";
  for (const bool lock_there : {false, true}) {
    SCOPED_TRACE(lock_there ? "a lock file" : "no lock file");
    WriteFile("vellum.ini", "[USER=a]\r\n");
    WriteFile(leftover, "[USER=");
    if (lock_there) WriteFile("vellum.ini.lock", "");
    const std::vector<std::string> before = ListDir();
    AccountFileHandle* file = LockAccountFile(name_, 0, AccountFileLockMode::kTestRun);
    ASSERT_NE(file, nullptr);
    char buffer[64];
    EXPECT_EQ(std::string(buffer, ReadAccountFile(*file, 0, buffer, sizeof buffer)), "[USER=a]\r\n");
    CheckAccountFileReplacement(*file);
    UnlockAccountFile(file);
    EXPECT_EQ(ListDir(), before);
    EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\n");

    UnlockAccountFile(LockAccountFile(name_, 0));
    EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
    fs::remove(Path("vellum.ini.lock"));
  }
}

// The check refuses what the replacement would refuse, with its reason, and
// writes nothing.
TEST_F(AccountFileTest, TheCheckRefusesAFileWithOtherHardLinks) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  std::error_code made_before;  // by the parent of a death test's child
  fs::create_hard_link(name_, Path("other.ini"), made_before);
  EXPECT_EXIT(
      {
        held_account_file = LockAccountFile(name_, 0, AccountFileLockMode::kTestRun);
        CheckAccountFileReplacement(*held_account_file);
        std::exit(0);
      },
      ::testing::ExitedWithCode(217),
      Literally("tarvex: cannot replace a file with other hard links: " + name_));
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"other.ini", "vellum.ini"}));
}

}  // namespace
