// A test run (-t) on POSIX: it ends as the real run would, with its output,
// and it creates, changes and removes no file (not the lock file, not the
// leftovers of killed runs), which the system calls of the run, read under
// strace, show. Where the real run is refused for a reason that can be
// seen without writing, the test run is refused with the same reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/linux/proof_support.h"

namespace {

namespace fs = std::filesystem;

class TestRunTest : public ProofTest {
 protected:
  // What the folder holds: each name with its size, modification time, mode
  // and owner.
  std::map<std::string, std::string> Snapshot(const std::string& folder = "") const {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListDir(folder)) {
      struct stat status;
      const std::string path = folder.empty() ? Path(name) : Path(folder + "/" + name);
      if (lstat(path.c_str(), &status) != 0) continue;
      files[name] = std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) +
                    "." + std::to_string(status.st_mtim.tv_nsec) + " " +
                    std::to_string(status.st_mode) + " " + std::to_string(status.st_uid);
    }
    return files;
  }
};

// The calls of a trace that make, change or remove a file.
std::vector<std::string> FileChanges(const std::vector<SyscallPoint>& calls) {
  const std::set<std::string> changing = {
      "creat", "unlink", "unlinkat", "rename", "renameat", "renameat2", "link", "linkat",
      "symlink", "symlinkat", "mkdir", "mkdirat", "rmdir", "truncate", "ftruncate", "fallocate",
      "chmod", "fchmod", "fchmodat", "chown", "fchown", "lchown", "fchownat", "setxattr",
      "lsetxattr", "fsetxattr", "removexattr", "lremovexattr", "fremovexattr", "utimensat",
      "futimesat", "utimes", "copy_file_range", "pwrite64", "pwritev", "sendfile"};
  std::vector<std::string> changes;
  for (const SyscallPoint& call : calls) {
    const std::string& line = call.line;
    const bool opens = call.name == "open" || call.name == "openat" || call.name == "openat2";
    const bool opens_to_write = opens && (line.find("O_CREAT") != std::string::npos ||
                                          line.find("O_WRONLY") != std::string::npos ||
                                          line.find("O_RDWR") != std::string::npos ||
                                          line.find("O_TRUNC") != std::string::npos);
    // Standard output and error are written; nothing else is.
    const bool writes = (call.name == "write" || call.name == "writev") &&
                        line.compare(call.name.size(), 3, "(1,") != 0 &&
                        line.compare(call.name.size(), 3, "(2,") != 0;
    if (changing.count(call.name) != 0 || opens_to_write || writes) changes.push_back(line);
  }
  return changes;
}

TEST_F(TestRunTest, ATestRunEndsAsTheRealRunAndTouchesNoFile) {
  const std::string missing = StraceMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string old = "[USER=a]\r\nGroup=x\r\n[USER=b]\r\nGroup=y\r\n";
  WriteFile("batch.txt", "-ma -uc -gz\n-md -ub\n");
  const struct {
    const char* label;
    std::vector<std::string> args;
  } runs[] = {
      {"an add", {"-ma", "-uc", "-gz"}},
      {"a change", {"-mc", "-ua", "-gw", "-l"}},
      {"a delete", {"-md", "-ub"}},
      {"an add of a user that exists", {"-ma", "-ua", "-gz"}},
      {"a change of a user that does not", {"-mc", "-uz", "-gz"}},
      {"a batch", {"-bbatch.txt"}},
  };
  const struct {
    const char* label;
    bool lock_there;
  } states[] = {{"no lock file yet", false}, {"a lock file", true}};
  for (const auto& run : runs) {
    for (const auto& state : states) {
      SCOPED_TRACE(std::string(run.label) + ", " + state.label);
      WriteFile("vellum.ini", old);
      fs::remove(Path("vellum.ini.lock"));
      if (state.lock_there) WriteFile("vellum.ini.lock", "");
      // Left by a killed run: no process runs under a number this high.
      WriteFile("vellum.ini.tarvex-new.2147483646", "[USER=");
      const std::map<std::string, std::string> before = Snapshot();

      std::vector<std::string> test_args = {"-t"};
      test_args.insert(test_args.end(), run.args.begin(), run.args.end());
      ToolResult tested;
      const std::vector<SyscallPoint> calls = TraceOf(test_args, "vellum.ini", &tested);
      ASSERT_FALSE(calls.empty()) << tested.err;
      EXPECT_EQ(FileChanges(calls), std::vector<std::string>{});
      EXPECT_EQ(Snapshot(), before);
      if (tested.status == 0) {
        EXPECT_NE(tested.err.find("tarvex: test run: nothing was written\n"), std::string::npos)
            << tested.err;
      }

      const ToolResult real = RunTarvex(run.args);
      EXPECT_EQ(tested.status, real.status);
      EXPECT_EQ(tested.out, real.out);
    }
  }
}

// The real run is refused before it writes: the test run is refused alike,
// with the same reason, and makes nothing either.
TEST_F(TestRunTest, ATestRunIsRefusedWhereTheRealRunIs) {
  if (!IsRoot()) GTEST_SKIP() << "changing to another user needs the superuser";
  const std::string old = "[USER=a]\r\nGroup=x\r\n";
  const std::vector<std::string> change = {"-mc", "-ua", "-gy", "-ishared/vellum.ini"};
  const struct {
    const char* label;
    std::function<void()> make;
    bool as_nobody;
    std::string reason;  // the first line of standard error, PID for the run's number
  } cases[] = {
      {"a second hard link",
       [&] { fs::create_hard_link(Path("shared/vellum.ini"), Path("shared/other.ini")); }, false,
       "tarvex: cannot replace a file with other hard links: " + Path("shared/vellum.ini")},
      {"a file whose owner the user may not give",
       [&] {
         fs::permissions(Path("shared"), fs::perms::all);
         fs::permissions(Path("shared/vellum.ini"), fs::perms(0666));
       },
       true,
       "tarvex: cannot give a new file the owner and group of " + Path("shared/vellum.ini") +
           ": run as root or as the file's owner, e.g. with sudo -u root"},
      {"a file the user may not write",
       [&] { fs::permissions(Path("shared"), fs::perms::all); }, true,
       "tarvex: cannot write " + Path("shared/vellum.ini") + ": Permission denied"},
      {"a folder the user may not write",
       [&] {
         ASSERT_EQ(chown(Path("shared/vellum.ini").c_str(), 65534, 65534), 0);
         fs::permissions(Path("shared"), fs::perms(0755));
       },
       true,
       "tarvex: cannot create " + Path("shared/vellum.ini.tarvex-new.") +
           "PID: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Path("shared"));
    fs::create_directory(Path("shared"));
    WriteFile("shared/vellum.ini", old);
    c.make();
    const std::map<std::string, std::string> before = Snapshot("shared");
    std::vector<std::string> test_args = {"-t"};
    test_args.insert(test_args.end(), change.begin(), change.end());
    for (const bool test_run : {true, false}) {
      SCOPED_TRACE(test_run ? "test run" : "real run");
      const std::vector<std::string>& args = test_run ? test_args : change;
      const ToolResult result = c.as_nobody ? RunAsNobody(args) : RunTarvex(args);
      EXPECT_EQ(result.status, 217);
      EXPECT_EQ(result.out.substr(0, 21), "Runtime error 217 at ");
      std::string first = result.err.substr(0, result.err.find('\n'));
      const std::string pid = std::to_string(result.pid);
      if (const std::size_t at = first.find(".tarvex-new." + pid); at != std::string::npos)
        first.replace(at + 12, pid.size(), "PID");
      EXPECT_EQ(first, c.reason) << result.err;
      EXPECT_EQ(Snapshot("shared"), before);
    }
  }
}

}  // namespace
