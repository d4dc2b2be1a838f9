// The account file on POSIX as a user finds it: a write that fails, owner,
// group and mode, access control lists and extended attributes, symbolic
// links, FIFOs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "tests/account_texts.h"
#include "tests/linux/named_holder.h"
#include "tests/store_fixture.h"

namespace {

namespace fs = std::filesystem;

using PosixStoreTest = StoreTest;

TEST_F(PosixStoreTest, AWriteThatFailsLeavesTheFileAsItWas) {
  const std::string old = ManyAccounts(50);
  WriteFile("vellum.ini", old);
  StartOptions limited;
  limited.file_size_limit = static_cast<long long>(old.size());  // the new file is larger
  const ToolResult result = RunTarvex({"-ma", "-unew", "-gstaff"}, limited);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.out.substr(0, 21), "Runtime error 217 at ");
  EXPECT_EQ(result.out.size(), 31u);
  EXPECT_EQ(result.err, "tarvex: cannot write " + Path("vellum.ini.tarvex-new.") +
                            std::to_string(result.pid) + ": File too large\n");
  EXPECT_EQ(ReadFile("vellum.ini"), old);
  EXPECT_FALSE(HasNewContents());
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
  ASSERT_EQ(RunTarvex({"-mc", "-ua", "-gy"}).status, 0);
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
TEST_F(PosixStoreTest, TheAccessListAndExtendedAttributesStay) {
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
    const ToolResult result = c.as_owner ? RunAsNobody(args) : RunTarvex(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile("data/vellum.ini"), "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n");
    EXPECT_EQ(AccessListAndAttributes(Path("data/vellum.ini")), before);
  }
}

TEST_F(PosixStoreTest, ALinkedFileIsEditedWhereItLives) {
  fs::create_directory(Path("data"));
  WriteFile("data/users.ini", "[USER=a]\r\nGroup=x\r\n");
  fs::create_symlink("data/users.ini", Path("vellum.ini"));
  const ToolResult result = RunTarvex({"-ma", "-ub", "-gstaff"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(Path("vellum.ini")));
  EXPECT_EQ(ReadFile("data/users.ini"), "[USER=a]\r\nGroup=x\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n");
  // The lock goes beside the file itself, not beside the link.
  EXPECT_TRUE(Exists("data/users.ini.lock"));
  EXPECT_FALSE(Exists("vellum.ini.lock"));
}

TEST_F(PosixStoreTest, AFifoIsLeftAlone) {
  ASSERT_EQ(mkfifo(Path("vellum.ini").c_str(), 0600), 0);
  const ToolResult result = RunTarvex({"-ma", "-ub", "-gstaff"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.err, "tarvex: not a regular file: " + Path("vellum.ini") + "\n");
  EXPECT_FALSE(HasNewContents());
}

// An flock that another process holds. The file is opened for reading only:
// that is all a process needs to hold it.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_EQ(flock(fd_, LOCK_EX), 0) << path;
  }
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A writer that follows the lock protocol (takes vellum.ini.lock, then
// changes the file in place) while a run waits: the run goes on from the
// file as the writer left it, and keeps the writer's change.
TEST_F(PosixStoreTest, AWriterThatTakesTheLockIsWaitedForAndKept) {
  WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
  HeldFile writer(Path("vellum.ini.lock"));
  const StartedTool run = Start({"-ma", "-ub"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    std::ofstream append(Path("vellum.ini"), std::ios::binary | std::ios::app);
    append << "Group2=y\r\n";
  }
  writer.Release();
  const ToolResult result = Wait(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=x\r\nGroup2=y\r\n[USER=b]\r\ntarvex=1\r\n");
}

// The lock file replaced, while a run waits, by another one that is held:
// once the first is let go the run finds that NAME.lock is no longer the
// file it holds, and waits for the new one.
TEST_F(PosixStoreTest, ALockFileReplacedByAHeldOneIsWaitedForAgain) {
  WriteFile("vellum.ini", "");
  HeldFile first(Path("vellum.ini.lock"));
  const StartedTool run = Start({"-ma", "-ub"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  HeldFile second(Path("vellum.ini.lock2"));
  ASSERT_EQ(rename(Path("vellum.ini.lock2").c_str(), Path("vellum.ini.lock").c_str()), 0);
  first.Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(StillRunning(run)) << "the run went on while the lock file was held";
  EXPECT_EQ(ReadFile("vellum.ini"), "");
  second.Release();
  const ToolResult result = Wait(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=b]\r\ntarvex=1\r\n");
}

// A wait of over a second says, once, on standard error, which file is
// held and by which process, and what to do about it (the holder here is
// no run of the tool); a quiet run says nothing. Standard output and
// the exit status are those of any run.
TEST_F(PosixStoreTest, ALongWaitNamesTheFileHeldAndItsHolder) {
  const std::string holder = "held by process " + std::to_string(getpid()) + " (";
  struct {
    const char* label;
    const char* held;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } const cases[] = {
      {"the lock file", "vellum.ini.lock", {"-ma", "-ub"}, "User Add Successful\r\n",
       "tarvex: waiting for " + Path("vellum.ini.lock") + ", " + holder},
      {"the account file, by a reader", "vellum.ini", {"-ma", "-uc"}, "User Add Successful\r\n",
       "tarvex: waiting for " + Path("vellum.ini") + ", " + holder},
      {"quiet", "vellum.ini.lock", {"-ma", "-ud", "-q"}, "", ""},
  };
  WriteFile("vellum.ini", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    HeldFile held(Path(c.held));
    const StartedTool run = Start(c.args);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    held.Release();
    const ToolResult result = Wait(run);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    if (c.err.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << result.err;
      const std::size_t second = result.err.find('\n') + 1;
      EXPECT_EQ(result.err.substr(second, 38), "tarvex: it is not a run of tarvex: end") << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
    }
  }
}

// A lock held for longer than a run waits: standard error names the holder
// for what it is, another run of the tool or another program, and says what
// to do; the log keeps its line as it always was, and nothing is written.
TEST_F(PosixStoreTest, AHolderThatOutlastsTheWaitIsNamedWithWhatToDo) {
  WriteFile("vellum.ini", "");
  WriteFile("other.ini", "");
  NamedHolder program(Path("vellum.ini.lock"), "flock");
  NamedHolder run(Path("other.ini.lock"), "tarvex");
  const std::string by_program = "process " + std::to_string(program.Pid()) + " (flock)";
  const std::string by_run = "process " + std::to_string(run.Pid()) + " (tarvex)";
  // Side by side, so that the two waits take the time of one.
  const StartedTool started[] = {Start({"-ma", "-ub", "-l"}), Start({"-ma", "-ub", "-iother.ini"})};
  const ToolResult results[] = {Wait(started[0]), Wait(started[1])};
  const std::string errs[] = {
      "tarvex: waiting for " + Path("vellum.ini.lock") + ", held by " + by_program +
          "\ntarvex: it is not a run of tarvex: end " + by_program +
          " if it should not hold the lock; this run waits up to 15 seconds for it to let go\n"
          "tarvex: " + by_program +
          " held the lock for over 15 seconds: " + Path("vellum.ini.lock") + "\ntarvex: end " +
          by_program + ", or wait for it to let go of the lock, then try again\n",
      "tarvex: waiting for " + Path("other.ini.lock") + ", held by " + by_run +
          "\ntarvex: it is another run of tarvex, which lets go when it ends; this run waits up to "
          "15 seconds for it\n"
          "tarvex: " + by_run + " held the lock for over 15 seconds: " + Path("other.ini.lock") +
          "\ntarvex: wait for " + by_run + " to end, then try again\n",
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "another program" : "another run");
    EXPECT_EQ(results[i].status, 217);
    EXPECT_EQ(results[i].out.substr(0, 21), "Runtime error 217 at ");
    EXPECT_EQ(results[i].err, errs[i]);
  }
  const std::string log = ReadFile("tarvex.log");
  EXPECT_NE(log.find(": another run held the lock for over 15 seconds: " + Path("vellum.ini.lock") +
                     "\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("flock"), std::string::npos) << log;
  EXPECT_EQ(ReadFile("vellum.ini"), "");
  EXPECT_EQ(ReadFile("other.ini"), "");
  EXPECT_FALSE(HasNewContents());
}

// A lock file made by a run gives no access that the account file does not
// give, and belongs to the file's owner and group; a new log gives others
// no access. A process that could open them could hold them and make every
// run wait.
TEST_F(PosixStoreTest, TheLockFileAndANewLogLetNobodyElseHoldThem) {
  const mode_t old_umask = umask(0);
  WriteFile("vellum.ini", "");
  ASSERT_EQ(chmod(Path("vellum.ini").c_str(), 0640), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Path("vellum.ini").c_str(), 65534, 65534), 0);
  }
  const ToolResult result = RunTarvex({"-ma", "-ub", "-l"});
  umask(old_umask);
  EXPECT_EQ(result.status, 0) << result.err;
  struct stat file {};
  struct stat lock {};
  struct stat log {};
  ASSERT_EQ(stat(Path("vellum.ini").c_str(), &file), 0);
  ASSERT_EQ(stat(Path("vellum.ini.lock").c_str(), &lock), 0);
  ASSERT_EQ(stat(Path("tarvex.log").c_str(), &log), 0);
  EXPECT_EQ(lock.st_mode & 07777, 0640u);
  EXPECT_EQ(lock.st_uid, file.st_uid);
  EXPECT_EQ(lock.st_gid, file.st_gid);
  EXPECT_EQ(log.st_mode & 07, 0u);
}

// The account file removed, or swapped for a link to nothing, while a run
// waits for the lock: the file is missing (101), and nothing is made in its
// place or where the link points.
TEST_F(PosixStoreTest, AFileGoneWhileARunWaitsIsMissingAndNotMade) {
  fs::create_directory(Path("elsewhere"));
  struct {
    const char* label;
    std::function<void()> take_away;
    std::vector<std::string> left;
  } const cases[] = {
      {"removed", [this] { fs::remove(Path("vellum.ini")); }, {}},
      {"a link to nothing in its place",
       [this] {
         fs::remove(Path("vellum.ini"));
         fs::create_symlink(Path("elsewhere/vellum.ini"), Path("vellum.ini"));
       },
       {"vellum.ini"}},
  };
  // A batch waits for the same lock and must find the same: no file.
  WriteFile("jobs.txt", "-ma -ub -gstaff\n");
  for (const auto& c : cases) {
    for (const bool batch : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (batch ? ", a batch" : ", a single run"));
      fs::remove(Path("vellum.ini"));
      WriteFile("vellum.ini", "[USER=a]\r\n");
      std::vector<std::string> left = {PASSWD_LIBRARY_NAME, TARVEX_EXECUTABLE_NAME, "elsewhere",
                                       "jobs.txt"};
      left.insert(left.end(), c.left.begin(), c.left.end());
      left.push_back("vellum.ini.lock");
      std::sort(left.begin(), left.end());
      {
        HeldFile lock(Path("vellum.ini.lock"));
        const StartedTool run = batch ? Start({"-bjobs.txt"}) : Start({"-ma", "-ub", "-gstaff"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        c.take_away();
        lock.Release();
        const ToolResult result = Wait(run);
        EXPECT_EQ(result.status, 101) << result.err;
        if (batch)
          EXPECT_NE(result.out.find("ERROR 101: INI File Not Found\r\n"), std::string::npos)
              << result.out;
        else
          EXPECT_EQ(result.out, RefusalOutput(101, "INI File Not Found", "b", "", "staff", "a",
                                              Path("vellum.ini")));
      }
      EXPECT_EQ(ListDir(), left);
      EXPECT_EQ(ListDir("elsewhere"), std::vector<std::string>{});
    }
  }
}

}  // namespace
