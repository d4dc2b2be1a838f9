// The account file under runs side by side, killed runs, failing writes,
// and files that must keep their owner, mode, access list, attributes, links:
// as a user finds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/proof_support.h"
#include "tests/tool_fixture.h"

namespace {

namespace fs = std::filesystem;

class StoreTest : public ToolTest {
 protected:
  // The section headers of the file, in file order.
  std::vector<std::string> Headers() const {
    std::vector<std::string> headers;
    const std::string text = ReadFile("vellum.ini");
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      if (!line.empty() && line.front() == '[') headers.push_back(line.substr(0, line.find(']') + 1));
      start = end + 1;
    }
    return headers;
  }
};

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
  ASSERT_EQ(Run(add).status, 0);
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
        std::uniform_int_distribution<long>(0, span.count() * 5 / 4)(random)));
    kill(run.pid, SIGKILL);
    Wait(run);
    const std::string now = ReadFile("vellum.ini");
    EXPECT_TRUE(now == old || now == added) << "a file of " << now.size() << " bytes";
    old_seen += now == old;
    new_seen += now == added;

    // The next run is not blocked, and clears what the killed one left.
    const ToolResult next = Run({"-md", "-ukilled"});
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(ReadFile("vellum.ini"), old);
    EXPECT_FALSE(HasNewContents());
  }
  std::cout << "killed runs left the old file " << old_seen << " times, the new one "
            << new_seen << " times\n";
}

TEST_F(StoreTest, AWriteThatFailsLeavesTheFileAsItWas) {
  const std::string old = ManyAccounts(50);
  WriteFile("vellum.ini", old);
  StartOptions limited;
  limited.file_size_limit = static_cast<long long>(old.size());  // the new file is larger
  const ToolResult result = Run({"-ma", "-unew", "-gstaff"}, limited);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.out.substr(0, 21), "Runtime error 217 at ");
  EXPECT_EQ(result.out.size(), 31u);
  EXPECT_EQ(result.err, "tarvex: cannot write " + Path("vellum.ini.tarvex-new.") +
                            std::to_string(result.pid) + ": File too large\n");
  EXPECT_EQ(ReadFile("vellum.ini"), old);
  EXPECT_FALSE(HasNewContents());
}

TEST_F(StoreTest, OwnerGroupAndModeStay) {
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

// What getfacl and getfattr say of a file: its access control list and
// every extended attribute, with their values.
std::string AccessListAndAttributes(const std::string& path) {
  const std::string command = "getfacl --absolute-names --omit-header '" + path +
                              "' 2>&1; getfattr --absolute-names -d -m - -e hex '" + path + "' 2>&1";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

// A server daemon given read access by an access control list must still
// read the file after a run: the new file carries the old one's list and
// extended attributes, and nothing it would get from its folder instead.
TEST_F(StoreTest, TheAccessListAndExtendedAttributesStay) {
  if (std::system("setfacl --version >/dev/null 2>&1 && setfattr --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs setfacl and setfattr (Debian packages acl and attr)";
  struct {
    const char* label;
    std::string set_up;  // a shell command run in Dir() on data/vellum.ini
    bool as_owner;       // run by the file's owner, not the superuser
  } const cases[] = {
      {"a user given read access by the list", "setfacl -m u:65534:r data/vellum.ini", false},
      {"a user attribute", "setfattr -n user.origin -v server data/vellum.ini", false},
      {"a list with a group entry, and attributes", "setfacl -m u:65534:r,g:65534:rw data/vellum.ini && "
       "setfattr -n user.a -v 1 data/vellum.ini && setfattr -n user.b -v 0x00ff0a data/vellum.ini", false},
      {"a folder's default list that the file lacks", "setfacl -d -m u:65534:rwx data", false},
      {"the file's owner keeps them too", "setfacl -m u:0:rw data/vellum.ini && "
       "setfattr -n user.origin -v server data/vellum.ini", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.as_owner && !IsRoot()) continue;
    std::filesystem::remove_all(Path("data"));
    ASSERT_EQ(mkdir(Path("data").c_str(), 0755), 0);
    WriteFile("data/vellum.ini", "[USER=a]\r\nGroup=x\r\n");
    ASSERT_EQ(chmod(Path("data/vellum.ini").c_str(), 0640), 0);
    if (std::system(("cd '" + Dir() + "' && " + c.set_up + " 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "the file system here keeps no access control lists or user attributes";
    if (c.as_owner) {
      ASSERT_EQ(chown(Path("data").c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown(Path("data/vellum.ini").c_str(), 65534, 65534), 0);
    }
    const std::string before = AccessListAndAttributes(Path("data/vellum.ini"));
    const std::vector<std::string> args = {"-mc", "-ua", "-gy", "-idata/vellum.ini"};
    const ToolResult result = c.as_owner ? RunAsNobody(args) : Run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile("data/vellum.ini"), "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n");
    EXPECT_EQ(AccessListAndAttributes(Path("data/vellum.ini")), before);
  }
}

TEST_F(StoreTest, ALinkedFileIsEditedWhereItLives) {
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
      {"a FIFO", [this] { ASSERT_EQ(mkfifo(Path("vellum.ini").c_str(), 0600), 0); },
       "not a regular file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(Path("vellum.ini"));
    fs::remove(Path("backup.ini"));
    c.make();
    const std::string before = fs::is_regular_file(Path("vellum.ini")) ? ReadFile("vellum.ini") : "";
    const ToolResult result = Run({"-ma", "-ub", "-gstaff"});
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
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

TEST_F(StoreTest, ARunWaitsForTheLockOfAnother) {
  WriteFile("vellum.ini", "");
  // Not inherited by the run: it would hold the lock it waits for.
  const int held = open(Path("vellum.ini.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const StartedTool run = Start({"-ma", "-ujdoe"});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // Still waiting: nothing written yet.
  EXPECT_EQ(ReadFile("vellum.ini"), "");
  close(held);
  const ToolResult result = Wait(run);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=jdoe]\r\ntarvex=1\r\n");
}

}  // namespace
