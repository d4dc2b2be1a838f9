// The account file under runs side by side, killed runs, and files that
// cannot be edited safely: as a user finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/account_file.h"
#include "tests/account_texts.h"
#include "tests/store_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kAdded[] = "User Add Successful\r\n";

TEST_F(StoreTest, RunsSideBySideLoseNoAccount) {
  WriteFile("vellum.ini", "[GLOBAL]\r\nVersion=1\r\n");
  std::vector<StartedTool> runs;
  for (int i = 0; i < 20; ++i)
    runs.push_back(Start({"-ma", "-uuser" + std::to_string(i), "-gstaff"}));
  std::vector<std::string> expected = {"[GLOBAL]"};
  for (int i = 0; i < 20; ++i) {
    const ToolResult result = Wait(runs[static_cast<std::size_t>(i)]);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kAdded);
    expected.push_back("[USER=user" + std::to_string(i) + "]");
  }
  std::vector<std::string> headers = Headers();
  std::sort(headers.begin() + 1, headers.end());
  std::sort(expected.begin() + 1, expected.end());
  EXPECT_EQ(headers, expected);
  // Each account whole: its header, then its two keys.
  const std::string text = ReadFile("vellum.ini");
  for (int i = 0; i < 20; ++i)
    EXPECT_NE(text.find("[USER=user" + std::to_string(i) + "]\r\nGroup=staff\r\ntarvex=1\r\n"),
              std::string::npos);
  EXPECT_FALSE(HasNewContents());
}

TEST_F(StoreTest, OfRunsAddingOneUserExactlyOneSucceeds) {
  WriteFile("vellum.ini", "");
  std::vector<StartedTool> runs;
  for (int i = 0; i < 12; ++i) runs.push_back(Start({"-ma", "-ujdoe", "-g" + std::to_string(i)}));
  int added = 0;
  int refused = 0;
  for (const StartedTool& run : runs) {
    const ToolResult result = Wait(run);
    added += result.status == 0;
    refused += result.status == 103;
  }
  EXPECT_EQ(added, 1);
  EXPECT_EQ(refused, 11);
  EXPECT_EQ(Headers(), std::vector<std::string>{"[USER=jdoe]"});
}

TEST_F(StoreTest, ARunKilledMidwayLeavesTheOldFileOrTheNew) {
  const std::string old = ManyAccounts(20000);
  const std::string added = old + "[USER=killed]\r\nGroup=staff\r\ntarvex=1\r\n";
  const std::vector<std::string> add = {"-ma", "-ukilled", "-gstaff"};

  // How long a whole run takes here, to aim the kills across it.
  WriteFile("vellum.ini", old);
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_EQ(RunTarvex(add).status, 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - begin);
  ASSERT_EQ(ReadFile("vellum.ini"), added);

  std::mt19937 random(7);
  int old_seen = 0;
  int new_seen = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteFile("vellum.ini", old);
    const StartedTool run = Start(add);
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<long long>(0, span.count() * 5 / 4)(random)));
    Kill(run);
    Wait(run);
    const std::string now = ReadFile("vellum.ini");
    EXPECT_TRUE(now == old || now == added) << "a file of " << now.size() << " bytes";
    old_seen += now == old;
    new_seen += now == added;

    // The next run is not blocked, and clears what the killed one left.
    const ToolResult next = RunTarvex({"-md", "-ukilled"});
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(ReadFile("vellum.ini"), old);
    EXPECT_FALSE(HasNewContents());
  }
  std::cout << "killed runs left the old file " << old_seen << " times, the new one "
            << new_seen << " times\n";
}

TEST_F(StoreTest, FilesThatCannotBeEditedSafelyAreLeftAlone) {
  struct {
    const char* label;
    std::function<void()> make;
    std::string reason;
  } const cases[] = {
      {"a file with another hard link",
       [this] {
         WriteFile("vellum.ini", "[USER=a]\r\n");
         fs::create_hard_link(Path("vellum.ini"), Path("backup.ini"));
       },
       "cannot replace a file with other hard links: "},
      {"a UTF-16 file",
       [this] { WriteFile("vellum.ini", std::string("\xFF\xFE[\0U\0]\0", 8)); },
       "cannot edit a UTF-16 file: "},
      {"a UTF-16 file without its mark",
       [this] { WriteFile("vellum.ini", std::string("[\0U\0]\0", 6)); },
       "cannot edit a UTF-16 file: "},
      {"a UTF-16 file without its mark, a comment first",
       [this] { WriteFile("vellum.ini", std::string(";\0 \0x\0\r\0\n\0[\0U\0]\0", 16)); },
       "cannot edit a UTF-16 file: "},
      {"a big-endian UTF-16 file without its mark, a line break first",
       [this] { WriteFile("vellum.ini", std::string("\0\r\0\n\0[\0U\0]", 10)); },
       "cannot edit a UTF-16 file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(Path("vellum.ini"));
    fs::remove(Path("backup.ini"));
    c.make();
    const std::string before = fs::is_regular_file(Path("vellum.ini")) ? ReadFile("vellum.ini") : "";
    const ToolResult result = RunTarvex({"-ma", "-ub", "-gstaff"});
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.err, "tarvex: " + c.reason + Path("vellum.ini") + "\n");
    if (fs::is_regular_file(Path("vellum.ini"))) {
      EXPECT_EQ(ReadFile("vellum.ini"), before);
    }
    EXPECT_FALSE(HasNewContents());
  }
}

// The lines a run adds end in CR LF, as Windows writes them, unless every
// line break of the file is a lone LF; never in a lone CR.
TEST_F(StoreTest, AddedLinesEndInCrLfUnlessTheFileIsLfOnly) {
  struct {
    const char* label;
    std::string before;
    std::vector<std::string> args;
    std::string after;
  } const cases[] = {
      {"a CR LF file opened by an LF comment line", "; accounts\n[USER=a]\r\nGroup=x\r\n",
       {"-ma", "-ub", "-gstaff"},
       "; accounts\n[USER=a]\r\nGroup=x\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"},
      {"a CR LF file whose first break is a lone CR", "[USER=a]\rGroup=x\r\n",
       {"-mc", "-ua", "-eyes"}, "[USER=a]\rGroup=x\r\nEnable=YES\r\ntarvex=1\r\n"},
      {"an LF-only file keeps LF", "[USER=a]\nGroup=x\n", {"-mc", "-ua", "-eyes"},
       "[USER=a]\nGroup=x\nEnable=YES\ntarvex=1\n"},
      {"a value rewritten on a last line without a break gains one", "[USER=a]\r\ntarvex=1\r\nGroup=x",
       {"-mc", "-ua", "-gy"}, "[USER=a]\r\ntarvex=1\r\nGroup=y\r\n"},
      {"the same value there changes nothing", "[USER=a]\r\nGroup=y\r\ntarvex=1",
       {"-mc", "-ua", "-gy"}, "[USER=a]\r\nGroup=y\r\ntarvex=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", c.before);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

TEST_F(StoreTest, ARunWaitsForTheLockOfAnother) {
  WriteFile("vellum.ini", "");
  // Held as another run holds it (and not inherited by the run, which would
  // then hold the lock it waits for).
  AccountFileHandle* held = LockAccountFile(Path("vellum.ini"), 0);
  const StartedTool run = Start({"-ma", "-ujdoe"});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // Still waiting: nothing written yet.
  EXPECT_TRUE(StillRunning(run));
  EXPECT_EQ(ReadFile("vellum.ini"), "");
  UnlockAccountFile(held);
  const ToolResult result = Wait(run);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=jdoe]\r\ntarvex=1\r\n");
}

// Passwords are encoded before the lock is taken, and the file is read once
// the lock is held: a program that changes the file in place meanwhile
// (here the password library itself) keeps its change, and the run's goes
// after it. (A change made while the lock is held is refused: see the
// fault-injection tests.)
TEST_F(StoreTest, AFileChangedWhileThePasswordIsEncodedKeepsThatChange) {
  std::filesystem::copy_file(STAND_IN_PASSWD, Path(PASSWD_LIBRARY_NAME),
                             std::filesystem::copy_options::overwrite_existing);
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  const ToolResult result = RunTarvex({"-ma", "-ub", "-pappend"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile("vellum.ini"),
            "[USER=a]\r\nGroup=x\r\n; written in place\r\n[USER=b]\r\nPassword={SI}append\r\n"
            "tarvex=1\r\n");
  EXPECT_FALSE(HasNewContents());
}

}  // namespace
