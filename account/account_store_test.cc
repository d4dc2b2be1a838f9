// The store on real files: what reaches the disk, what is kept, what is refused.
#include "account/account_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "account/ini_testing.h"
#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class AccountStoreTest : public ScratchDirTest {
 protected:
  // One add as the account update makes it: read back, then write.
  void AddAccount(const std::string& name, const std::string& user) const {
    AccountStore* store = OpenAccountFile(Path(name));
    StringList lines;
    ReadSectionLines(*store, "USER=" + user, lines);
    WriteKey(*store, "USER=" + user, "Group", "staff");
    WriteKey(*store, "USER=" + user, "tarvex", "1");
    CloseAccountFile(store);
  }
};

TEST_F(AccountStoreTest, ChangesReachTheFileAtClose) {
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  AccountStore* store = OpenAccountFile(Path("vellum.ini"));
  StringList lines;
  ReadSectionLines(*store, "USER=a", lines);
  EXPECT_EQ(lines.ValueOf("Group"), "x");
  WriteKey(*store, "USER=a", "Group", "y");
  WriteKey(*store, "USER=b", "tarvex", "1");
  // Staged until the store closes.
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=x\r\n");
  CloseAccountFile(store);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=y\r\n[USER=b]\r\ntarvex=1\r\n");
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));

  store = OpenAccountFile(Path("vellum.ini"));
  DeleteSection(*store, "user=A");
  CloseAccountFile(store);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=b]\r\ntarvex=1\r\n");
}

TEST_F(AccountStoreTest, AFileThatChangesNothingIsNotRewritten) {
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  struct stat before;
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &before), 0);
  AccountStore* store = OpenAccountFile(Path("vellum.ini"));
  WriteKey(*store, "USER=a", "Group", "x");
  DeleteSection(*store, "USER=nobody");
  CloseAccountFile(store);
  struct stat after;
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=x\r\n");
}

TEST_F(AccountStoreTest, AMissingFileReadsEmptyAndIsCreated) {
  AccountStore* store = OpenAccountFile(Path("vellum.ini"));
  StringList lines;
  ReadSectionLines(*store, "USER=a", lines);
  EXPECT_EQ(lines.EntryCount(), 0u);
  WriteKey(*store, "USER=a", "tarvex", "1");
  CloseAccountFile(store);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\ntarvex=1\r\n");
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

  // A link to a file that is not there yet: the file is made at the target.
  AddAccount("data/dangling.ini", "c");
  EXPECT_TRUE(fs::is_symlink(Path("data/dangling.ini")));
  EXPECT_EQ(ReadFile("data/missing.ini"), "[USER=c]\r\nGroup=staff\r\ntarvex=1\r\n");
}

TEST_F(AccountStoreTest, ALeftoverOfAKilledRunIsCleared) {
  // No process runs under a number this large; the test's parent does run.
  const std::string gone = "99999999";
  const std::string running = std::to_string(getppid());
  const std::vector<std::string> left = {
      "vellum.ini.tarvex-new",             // as an earlier version named it
      "vellum.ini.tarvex-new." + gone,     // a killed run's
  };
  const std::vector<std::string> kept = {
      "other.ini.tarvex-new." + gone,      // another file's
      "vellum.ini.tarvex-new." + running,  // a run still running
      "vellum.ini.tarvex-new.12x",
      "vellum.ini.tarvex-newer",
  };
  std::vector<std::string> after = kept;
  after.insert(after.end(), {"vellum.ini", "vellum.ini.lock"});
  std::sort(after.begin(), after.end());
  for (const bool changes : {true, false}) {
    SCOPED_TRACE(changes ? "a run that changes the file" : "a run that changes nothing");
    WriteFile("vellum.ini", "[USER=a]\r\n");
    for (const std::string& name : left) WriteFile(name, "half of a file");
    for (const std::string& name : kept) WriteFile(name, "not ours");
    if (changes)
      AddAccount("vellum.ini", "b");
    else
      CloseAccountFile(OpenAccountFile(Path("vellum.ini")));
    EXPECT_EQ(ReadFile("vellum.ini"), changes ? "[USER=a]\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"
                                              : "[USER=a]\r\n");
    EXPECT_EQ(ListDir(), after);
  }
}

TEST_F(AccountStoreTest, FilesThatCannotBeEditedSafelyAreRefused) {
  struct {
    const char* label;
    std::string bytes;  // the account file's
    std::string reason;
  } const cases[] = {
      {"UTF-16 little-endian", Bytes("\xFF\xFE[\0U\0]\0"), "cannot edit a UTF-16 file: "},
      {"UTF-16 big-endian", Bytes("\xFE\xFF\0[\0U\0]"), "cannot edit a UTF-16 file: "},
      {"UTF-16 little-endian without a mark", Bytes("[\0U\0]\0"), "cannot edit a UTF-16 file: "},
      {"UTF-16 without a mark, a key first", Bytes("k\0=\0v\0"), "cannot edit a UTF-16 file: "},
      {"UTF-16 big-endian without a mark", Bytes("\0[\0U\0]"), "cannot edit a UTF-16 file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", c.bytes);
    EXPECT_EXIT(AddAccount("vellum.ini", "b"), ::testing::ExitedWithCode(217),
                "tarvex: " + c.reason + Path("vellum.ini"));
    EXPECT_EQ(ReadFile("vellum.ini"), c.bytes);
    EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
  }
}

TEST_F(AccountStoreTest, AHardLinkedFileIsRefused) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  fs::create_hard_link(Path("vellum.ini"), Path("other.ini"));
  EXPECT_EXIT(AddAccount("vellum.ini", "b"), ::testing::ExitedWithCode(217),
              "tarvex: cannot replace a file with other hard links: " + Path("vellum.ini"));
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\n");
  EXPECT_EQ(fs::hard_link_count(Path("vellum.ini")), 2u);
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"other.ini", "vellum.ini", "vellum.ini.lock"}));

  // Reading alone is harmless.
  AccountStore* store = OpenAccountFile(Path("vellum.ini"));
  StringList lines;
  ReadSectionLines(*store, "USER=a", lines);
  CloseAccountFile(store);
}

TEST_F(AccountStoreTest, WhatIsNoRegularFileIsRefused) {
  fs::create_directory(Path("folder.ini"));
  ASSERT_EQ(mkfifo(Path("fifo.ini").c_str(), 0600), 0);
  for (const std::string name : {"folder.ini", "fifo.ini"}) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(AddAccount(name, "b"), ::testing::ExitedWithCode(217),
                "tarvex: not a regular file: " + Path(name));
  }
  EXPECT_TRUE(fs::is_empty(Path("folder.ini")));
}

TEST_F(AccountStoreTest, LineBreaksAreNeverWritten) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  struct {
    const char* label;
    std::string section, key, value;
  } const cases[] = {
      {"in a value", "USER=a", "Group", "x\r\n[USER=root]"},
      {"in a key", "USER=a", "k\n", "v"},
      {"in a section", "USER=a\rb", "k", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EXIT(
        {
          AccountStore* store = OpenAccountFile(Path("vellum.ini"));
          WriteKey(*store, c.section, c.key, c.value);
          CloseAccountFile(store);
        },
        ::testing::ExitedWithCode(217), "tarvex: cannot write a line break into " + Path("vellum.ini"));
    EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\n");
  }
}

}  // namespace
