// The account file on POSIX as a user finds it: a write that fails, owner,
// group and mode, symbolic links, FIFOs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/account_texts.h"
#include "tests/store_fixture.h"

namespace {

namespace fs = std::filesystem;

using PosixStoreTest = StoreTest;

TEST_F(PosixStoreTest, AWriteThatFailsLeavesTheFileAsItWas) {
  const std::string old = ManyAccounts(50);
  WriteFile("vellum.ini", old);
  StartOptions limited;
  limited.file_size_limit = static_cast<long long>(old.size());  // the new file is larger
  const ToolResult result = Run({"-ma", "-unew", "-gstaff"}, limited);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.out.substr(0, 21), "Runtime error 217 at ");
  EXPECT_EQ(result.out.size(), 31u);
  EXPECT_EQ(result.err, "tarvex: cannot write " + Path("vellum.ini.tarvex-new") +
                            ": File too large\n");
  EXPECT_EQ(ReadFile("vellum.ini"), old);
  EXPECT_FALSE(Exists("vellum.ini.tarvex-new"));
}

TEST_F(PosixStoreTest, OwnerGroupAndModeStay) {
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  ASSERT_EQ(chmod(Path("vellum.ini").c_str(), 0604), 0);
  // Only the superuser can give a file away; others keep their own.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Path("vellum.ini").c_str(), 4321, 4322), 0);
  }
  struct stat before;
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &before), 0);
  ASSERT_EQ(Run({"-mc", "-ua", "-gy"}).status, 0);
  struct stat after;
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &after), 0);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n");
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST_F(PosixStoreTest, ALinkedFileIsEditedWhereItLives) {
  fs::create_directory(Path("data"));
  WriteFile("data/users.ini", "[USER=a]\r\nGroup=x\r\n");
  fs::create_symlink("data/users.ini", Path("vellum.ini"));
  const ToolResult result = Run({"-ma", "-ub", "-gstaff"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(Path("vellum.ini")));
  EXPECT_EQ(ReadFile("data/users.ini"), "[USER=a]\r\nGroup=x\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n");
  // The lock goes beside the file itself, not beside the link.
  EXPECT_TRUE(Exists("data/users.ini.lock"));
  EXPECT_FALSE(Exists("vellum.ini.lock"));
}

TEST_F(PosixStoreTest, AFifoIsLeftAlone) {
  ASSERT_EQ(mkfifo(Path("vellum.ini").c_str(), 0600), 0);
  const ToolResult result = Run({"-ma", "-ub", "-gstaff"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.err, "tarvex: not a regular file: " + Path("vellum.ini") + "\n");
  EXPECT_FALSE(Exists("vellum.ini.tarvex-new"));
}

}  // namespace
