// What a careless administrator or a hostile user can do around the account
// file: remove its lock while runs go, put a device or a FIFO behind its
// name, protect it against writing. The file is the old one or a whole new
// one, and a run that reports success has its change in it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "tests/linux/protected_symlinks.h"
#include "tests/tool_fixture.h"

namespace {

namespace fs = std::filesystem;

using HostileTest = ToolTest;

// The users of a file made of whole accounts "[USER=x]", "Group=staff",
// "tarvex=1" after a "[GLOBAL]" section; fails the test on anything else.
std::set<std::string> WholeAccounts(const std::string& text) {
  const std::string head = "[GLOBAL]\r\nVersion=1\r\n";
  std::set<std::string> users;
  if (text.compare(0, head.size(), head) != 0) {
    ADD_FAILURE() << "the file lost its head: " << text.substr(0, 60);
    return users;
  }
  for (std::size_t at = head.size(); at < text.size();) {
    const std::size_t end = text.find("]\r\nGroup=staff\r\ntarvex=1\r\n", at);
    if (text.compare(at, 6, "[USER=") != 0 || end == std::string::npos) {
      ADD_FAILURE() << "not a whole account at byte " << at << ": " << text.substr(at, 60);
      break;
    }
    users.insert(text.substr(at + 6, end - at - 6));
    at = end + 26;
  }
  return users;
}

// An administrator who removes the lock file as "stale" while runs go lets
// a second run take a lock file of its own. The runs still take turns, none
// writes over another's change, and the file is always whole.
TEST_F(HostileTest, RunsSideBySideLoseNothingWhileTheLockFileIsRemoved) {
  WriteFile("vellum.ini", "[GLOBAL]\r\nVersion=1\r\n");
  const std::string lock = Path("vellum.ini.lock");
  std::atomic<bool> stop = false;
  std::thread remover([&] {
    while (!stop) {
      unlink(lock.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::set<std::string> added;
  for (int round = 0; round < 30 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::pair<std::string, StartedTool>> runs;
    for (int k = 0; k < 8; ++k) {
      // Built piece by piece: GCC 12 warns wrongly (-Wrestrict) at -O3 on
      // a literal + a temporary string.
      std::string user = "u";
      user.append(std::to_string(round)).append("_").append(std::to_string(k));
      runs.emplace_back(user, Start({"-ma", "-u" + user, "-gstaff"}));
    }
    for (const auto& [user, started] : runs) {
      const ToolResult result = Wait(started);
      EXPECT_EQ(result.status, 0) << result.out << result.err;
      if (result.status == 0) added.insert(user);
    }
    // Every run that reported success has its account there, whole.
    EXPECT_EQ(WholeAccounts(ReadFile("vellum.ini")), added);
  }
  stop = true;
  remover.join();
  EXPECT_FALSE(HasNewContents());
}

// A name that stands for a device or a FIFO is refused before anything is
// made beside what it stands for: no lock file next to a device.
TEST_F(HostileTest, ANameThatStandsForNoRegularFileLeavesNothingBehind) {
  ASSERT_EQ(mkdir(Path("dev").c_str(), 0755), 0);
  struct {
    const char* label;
    std::string target;  // in dev/
    std::function<bool()> make;  // false: cannot be made here
  } const cases[] = {
      {"a link to a FIFO", "fifo", [this] { return mkfifo(Path("dev/fifo").c_str(), 0600) == 0; }},
      {"a link to a device", "null",
       [this] { return mknod(Path("dev/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.make()) {
      std::cout << c.label << ": cannot be made here (a device needs the superuser)\n";
      continue;
    }
    std::remove(Path("vellum.ini").c_str());
    ASSERT_EQ(symlink(("dev/" + c.target).c_str(), Path("vellum.ini").c_str()), 0);
    const ToolResult result = RunTarvex({"-ma", "-ujdoe", "-gstaff"});
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.err, "tarvex: not a regular file: " + Path("dev/" + c.target) + "\n");
    EXPECT_EQ(ListDir("dev").size(), 1u + (c.target == "null"));
    EXPECT_FALSE(Exists("dev/" + c.target + ".lock"));
    EXPECT_FALSE(Exists("vellum.ini.lock"));
  }
}

// A file its owner protected against writing (mode 444) in the owner's own
// folder: replacing it needs only the folder's permission, but the file's
// own says no, so the run refuses it, as a write in place would be refused.
// A run that changes nothing is no write. The superuser keeps its rights.
TEST_F(HostileTest, AFileProtectedAgainstWritingIsNotReplaced) {
  ASSERT_EQ(mkdir(Path("own").c_str(), 0755), 0);
  const std::string before = "[USER=a]\r\nGroup=x\r\ntarvex=1\r\n";
  struct {
    const char* label;
    unsigned mode;
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string after;
  } const cases[] = {
      {"read-only for all", 0444, {"-mc", "-ua", "-gy"}, 217,
       "tarvex: cannot write " + Path("own/vellum.ini") + ": Permission denied\n", before},
      {"read-only, an add", 0400, {"-ma", "-ub"}, 217,
       "tarvex: cannot write " + Path("own/vellum.ini") + ": Permission denied\n", before},
      {"read-only, nothing to change", 0444, {"-md", "-unobody"}, 0, "", before},
      {"writable by its owner", 0644, {"-mc", "-ua", "-gy"}, 0, "",
       "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("own/vellum.ini", before);
    ASSERT_EQ(chmod(Path("own/vellum.ini").c_str(), c.mode), 0);
    std::vector<std::string> args = c.args;
    args.push_back("-iown/vellum.ini");
    ToolResult result;
    if (IsRoot()) {
      // The superuser may write anything: the owner runs it.
      ASSERT_EQ(chown(Path("own").c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown(Path("own/vellum.ini").c_str(), 65534, 65534), 0);
      result = RunAsNobody(args);
    } else {
      result = RunTarvex(args);
    }
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("own/vellum.ini"), c.after);
    EXPECT_FALSE(HasNewContents("own"));
  }
  if (IsRoot()) {
    // The superuser's run goes through, as its write in place would.
    WriteFile("own/vellum.ini", before);
    ASSERT_EQ(chmod(Path("own/vellum.ini").c_str(), 0444), 0);
    EXPECT_EQ(RunTarvex({"-mc", "-ua", "-gy", "-iown/vellum.ini"}).status, 0);
    EXPECT_EQ(ReadFile("own/vellum.ini"), "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n");
  }
}

// Another user, in a folder that everyone may write and that keeps each
// user's names to that user (sticky), swaps the account file's name for a
// link to a path that does not exist, over and over, while the superuser
// runs the tool. With the system's protection against such links on, no
// run makes that path or anything beside it: a name the system finds
// nothing behind is a missing file (101), and a planted link the system
// will not follow is refused (217).
TEST_F(HostileTest, ALinkToNothingRacedIntoASharedFolderMakesNothing) {
  if (!IsRoot()) GTEST_SKIP() << "planting another user's link needs the superuser";
  const ProtectedSymlinks protection;
  if (!protection.On()) GTEST_SKIP() << "fs.protected_symlinks cannot be turned on here";
  ASSERT_EQ(mkdir(Path("shared").c_str(), 0755), 0);
  ASSERT_EQ(chmod(Path("shared").c_str(), 01777), 0);
  ASSERT_EQ(mkdir(Path("guarded").c_str(), 0755), 0);
  const std::string name = Path("shared/vellum.ini");
  const std::string next = Path("shared/next.ini");
  const std::string target = Path("guarded/nologin");

  std::atomic<bool> stop = false;
  std::thread attacker([&] {
    for (unsigned round = 0; !stop; ++round) {
      WriteFile("shared/next.ini", "[GLOBAL]\r\n");
      if (lchown(next.c_str(), 65534, 65534) != 0 || rename(next.c_str(), name.c_str()) != 0) break;
      std::this_thread::sleep_for(std::chrono::microseconds(round % 300));
      unlink(name.c_str());
      if (symlink(target.c_str(), name.c_str()) != 0 || lchown(name.c_str(), 65534, 65534) != 0) break;
      std::this_thread::sleep_for(std::chrono::microseconds(round % 200));
      unlink(name.c_str());
    }
  });
  std::map<int, int> statuses;
  for (int run = 0; run < 300 && !Exists("guarded/nologin"); ++run) {
    const ToolResult result =
        RunTarvex({"-ma", "-uu" + std::to_string(run), "-ishared/vellum.ini"});
    ++statuses[result.status];
    if (result.status != 0 && result.status != 101 && result.status != 217)
      ADD_FAILURE() << "status " << result.status << ": " << result.err;
  }
  stop = true;
  attacker.join();
  EXPECT_EQ(ListDir("guarded"), std::vector<std::string>{}) << "a run made the link's target";
  std::cout << "runs by status:";
  for (const auto& [status, count] : statuses) std::cout << " " << status << ": " << count;
  std::cout << "\n";
}

// Another program that follows the lock protocol: it takes NAME.lock, then
// appends a line to the account file in place, again and again, while runs
// add accounts four at a time. No run fails because of it, and every run's
// account and every line of the writer are in the file.
TEST_F(HostileTest, AWriterThatTakesTheLockMakesNoRunFail) {
  WriteFile("vellum.ini", "[GLOBAL]\r\nVersion=1\r\n");
  const std::string name = Path("vellum.ini");
  std::atomic<bool> stop = false;
  std::atomic<int> written = 0;
  std::thread writer([&] {
    for (unsigned round = 0; !stop; ++round) {
      const int lock = open((name + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      if (lock < 0 || flock(lock, LOCK_EX) != 0) break;
      const int file = open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      const std::string line = "; w" + std::to_string(written) + "\r\n";
      const bool wrote = file >= 0 && write(file, line.data(), line.size()) ==
                                          static_cast<ssize_t>(line.size());
      if (file >= 0) close(file);
      close(lock);
      if (!wrote) break;
      ++written;
      std::this_thread::sleep_for(std::chrono::microseconds(round % 2000));
    }
  });
  int failed = 0;
  std::set<std::string> added;
  for (int round = 0; round < 50; ++round) {
    std::vector<std::pair<std::string, StartedTool>> runs;
    for (int k = 0; k < 4; ++k) {
      std::string user = "u";
      user.append(std::to_string(round)).append("_").append(std::to_string(k));
      runs.emplace_back(user, Start({"-ma", "-u" + user, "-gstaff"}));
    }
    for (const auto& [user, started] : runs) {
      const ToolResult result = Wait(started);
      EXPECT_EQ(result.status, 0) << result.err;
      if (result.status == 0) added.insert(user);
      failed += result.status != 0;
    }
  }
  stop = true;
  writer.join();
  const std::string text = ReadFile("vellum.ini");
  std::string accounts;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    const std::string line = text.substr(at, end - at);
    if (line.compare(0, 3, "; w") != 0) accounts += line;
    else --written;
    at = end;
  }
  EXPECT_EQ(WholeAccounts(accounts), added);
  EXPECT_EQ(written, 0) << "lines of the writer lost";
  std::cout << "200 runs beside a writer that takes the lock: " << failed << " failed\n";
}

}  // namespace
