// The store on real files: what reaches the disk, what is kept, what is refused.
#include "account/account_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "account/account_store_fixture.h"
#include "account/ini_testing.h"

namespace {

namespace fs = std::filesystem;

TEST_F(AccountStoreTest, ChangesReachTheFileAtClose) {
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  AccountStore* store = HoldAccountFileForUpdate(Path("vellum.ini"));
  StringList lines;
  ReadSectionLines(*store, "USER=a", lines);
  EXPECT_EQ(lines.ValueOf("Group"), "x");
  WriteKey(*store, "USER=a", "Group", "y");
  WriteKey(*store, "USER=b", "tarvex", "1");
  // Staged until the store closes.
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=x\r\n");
  CommitAccountFile(store);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=y\r\n[USER=b]\r\ntarvex=1\r\n");
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));

  store = HoldAccountFileForUpdate(Path("vellum.ini"));
  DeleteSection(*store, "user=A");
  CommitAccountFile(store);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=b]\r\ntarvex=1\r\n");
}

// Many edits spread over a large file, as a batch makes them: the short
// stretches between them (some longer than one read), the long stretch
// before them and the new text all land in order.
TEST_F(AccountStoreTest, ManyEditsOverALargeFileKeepEveryOtherByte) {
  const auto file_with = [](bool edited) {
    std::string text = "[GLOBAL]\r\n";
    for (int line = 0; line < 150000; ++line) text += ";long stretch\r\n";
    for (int i = 0; i < 40; ++i) {
      if (edited && i == 1) continue;
      text += "[USER=u" + std::to_string(i) + "]\r\nGroup=" + (edited && i % 2 == 0 ? "y" : "x") +
              "\r\n";
      for (int line = 0; line < (i % 3 == 0 ? 20000 : 1); ++line) text += ";c\r\n";
    }
    if (edited) text += "[USER=new]\r\ntarvex=1\r\n";
    return text;
  };
  WriteFile("vellum.ini", file_with(false));
  AccountStore* store = HoldAccountFileForUpdate(Path("vellum.ini"));
  for (int i = 0; i < 40; i += 2) WriteKey(*store, "USER=u" + std::to_string(i), "Group", "y");
  DeleteSection(*store, "USER=u1");
  WriteKey(*store, "USER=new", "tarvex", "1");
  CommitAccountFile(store);
  EXPECT_TRUE(ReadFile("vellum.ini") == file_with(true));
}

// A file that is not there (removed since the run found it) is reported
// to the caller, and nothing is made in its place.
TEST_F(AccountStoreTest, AMissingFileIsReportedAndNotMade) {
  EXPECT_EQ(HoldAccountFileForUpdate(Path("vellum.ini")), nullptr);
  EXPECT_EQ(ListDir(), std::vector<std::string>{});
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
                Literally("tarvex: " + c.reason + Path("vellum.ini")));
    EXPECT_EQ(ReadFile("vellum.ini"), c.bytes);
    EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
  }
}

TEST_F(AccountStoreTest, AHardLinkedFileIsRefused) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  // A death test's child that runs the test again finds the link made.
  std::error_code made_before;
  fs::create_hard_link(Path("vellum.ini"), Path("other.ini"), made_before);
  EXPECT_EXIT(AddAccount("vellum.ini", "b"), ::testing::ExitedWithCode(217),
              Literally("tarvex: cannot replace a file with other hard links: " +
                        Path("vellum.ini")));
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\n");
  // A run that may not replace the file makes no lock file.
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"other.ini", "vellum.ini"}));
  // Still one file under two names.
  WriteFile("vellum.ini", "[USER=c]\r\n");
  EXPECT_EQ(ReadFile("other.ini"), "[USER=c]\r\n");

  // Reading alone is harmless.
  AccountStore* store = HoldAccountFileForUpdate(Path("vellum.ini"));
  StringList lines;
  ReadSectionLines(*store, "USER=c", lines);
  CommitAccountFile(store);
}

TEST_F(AccountStoreTest, ADirectoryIsRefused) {
  fs::create_directory(Path("folder.ini"));
  EXPECT_EXIT(AddAccount("folder.ini", "b"), ::testing::ExitedWithCode(217),
              Literally("tarvex: not a regular file: " + Path("folder.ini")));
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
          AccountStore* store = HoldAccountFileForUpdate(Path("vellum.ini"));
          WriteKey(*store, c.section, c.key, c.value);
          CommitAccountFile(store);
        },
        ::testing::ExitedWithCode(217),
        Literally("tarvex: cannot write a line break into " + Path("vellum.ini")));
    EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\n");
  }
}

TEST_F(AccountStoreTest, ALeftoverOfAKilledRunIsCleared) {
  // No process runs under a number this large.
  const std::string gone = "99999999";
  const std::string running = NumberOfARunningProcess();
  const std::vector<std::string> left = {
      "vellum.ini.tarvex-new." + gone,  // a killed run's
  };
  const std::vector<std::string> kept = {
      "vellum.ini.tarvex-new",             // a name no run makes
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
      CommitAccountFile(HoldAccountFileForUpdate(Path("vellum.ini")));
    EXPECT_EQ(ReadFile("vellum.ini"), changes ? "[USER=a]\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"
                                              : "[USER=a]\r\n");
    EXPECT_EQ(ListDir(), after);
  }
}

}  // namespace
