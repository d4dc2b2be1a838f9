// The store on real files, where POSIX has more to keep: the file's identity,
// its owner, group and mode, symbolic links, FIFOs.
#include "account/account_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "account/account_store_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST_F(AccountStoreTest, AFileThatChangesNothingIsNotRewritten) {
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  struct stat before;
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &before), 0);
  AccountStore* store = HoldAccountFileForUpdate(Path("vellum.ini"));
  WriteKey(*store, "USER=a", "Group", "x");
  DeleteSection(*store, "USER=nobody");
  CommitAccountFile(store);
  struct stat after;
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=x\r\n");
}

TEST_F(AccountStoreTest, OwnerGroupAndModeAreKept) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  ASSERT_EQ(chmod(Path("vellum.ini").c_str(), 0640), 0);
  // Only the superuser can give a file away; others keep their own.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(Path("vellum.ini").c_str(), 4321, 4322), 0);
  }
  struct stat before;
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &before), 0);
  AddAccount("vellum.ini", "b");
  struct stat after;
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written over
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  if (root) {
    EXPECT_EQ(after.st_uid, 4321u);
  }
}

TEST_F(AccountStoreTest, ALinkedFileIsEditedAtItsTarget) {
  fs::create_directory(Path("data"));
  WriteFile("data/real.ini", "[USER=a]\r\n");
  fs::create_symlink("data/real.ini", Path("vellum.ini"));
  fs::create_symlink("missing.ini", Path("data/dangling.ini"));

  AddAccount("vellum.ini", "b");
  EXPECT_TRUE(fs::is_symlink(Path("vellum.ini")));
  EXPECT_EQ(ReadFile("data/real.ini"), "[USER=a]\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n");
  EXPECT_EQ(ListDir("data"), (std::vector<std::string>{"dangling.ini", "real.ini", "real.ini.lock"}));

  // A link to a file that is not there: a missing file, nothing is made
  // where it points.
  EXPECT_EQ(HoldAccountFileForUpdate(Path("data/dangling.ini")), nullptr);
  EXPECT_EQ(ListDir("data"), (std::vector<std::string>{"dangling.ini", "real.ini", "real.ini.lock"}));
}

TEST_F(AccountStoreTest, AFifoIsRefused) {
  ASSERT_EQ(mkfifo(Path("fifo.ini").c_str(), 0600), 0);
  EXPECT_EXIT(AddAccount("fifo.ini", "b"), ::testing::ExitedWithCode(217),
              Literally("tarvex: not a regular file: " + Path("fifo.ini")));
}

}  // namespace

// This test program's parent runs until it ends.
std::string NumberOfARunningProcess() { return std::to_string(getppid()); }
