// Failures of the system under a run: every system call of the lock, the
// read and the commit failed in turn, a full disk, a directory the user may
// not write, an immutable file. The run ends with 217 and a reason, the
// account file is byte for byte the old one (or, once the rename is done,
// the new one) and no file of the run is left. Owner, group and mode of the
// account file survive every commit, an access control list or attribute
// that cannot be carried over stops it, and a link stays a link.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "tests/linux/proof_support.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kAdd = {"-ma", "-unew", "-gstaff", "-eyes", "-a/srv/new,RL"};
constexpr char kAdded[] = "[USER=new]\r\nGroup=staff\r\nEnable=YES\r\naccess1=/SRV/NEW,RL\r\ntarvex=1\r\n";

class ProofFaultTest : public ProofTest {
 protected:
  // The run failed through the run-time error path, with a reason.
  static void ExpectRuntimeError(const ToolResult& result, const std::string& reason) {
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.out.substr(0, 21), "Runtime error 217 at ");
    EXPECT_EQ(result.err.substr(0, 8), "tarvex: ");
    EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
  }
};

// The system calls of the run from its existence test on, each failed with
// EIO.
TEST_F(ProofFaultTest, EachSystemCallOfTheCommitFailedInTurn) {
  const std::string missing = StraceMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;

  const std::string old = ManyAccounts(200);
  const std::string added = old + kAdded;
  WriteFile("vellum.ini", old);
  // The lock file as the first run leaves it: each run then makes the same
  // calls as the traced one.
  WriteFile("vellum.ini.lock", "");
  ToolResult clean;
  const std::vector<SyscallPoint> all = TraceOf(kAdd, "vellum.ini", &clean);
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_EQ(ReadFile("vellum.ini"), added);
  const std::vector<std::string> files = ListDir();

  // Calls on files; a failed allocation or exit is another matter.
  const std::set<std::string> file_calls = {
      "openat", "flock", "unlink", "unlinkat", "newfstatat", "fstat", "statx", "readlink",
      "pread64", "read", "fadvise64", "copy_file_range", "write", "fchown", "fchmod", "fsync",
      "close", "rename", "renameat", "renameat2", "faccessat", "faccessat2", "getdents64",
      "flistxattr", "fgetxattr", "fsetxattr", "fremovexattr"};
  // Calls whose failure must end the run. (Listing the folder for the
  // leftovers of killed runs may fail: they stay, in nobody's way.)
  const std::set<std::string> must_fail = {
      "flock", "readlink", "pread64", "copy_file_range", "write", "fchown", "fchmod", "fsync",
      "rename", "renameat", "renameat2", "faccessat", "faccessat2", "flistxattr", "fgetxattr",
      "fsetxattr", "fremovexattr"};
  bool renamed = false;
  int failed = 0;
  for (const SyscallPoint& point : all) {
    if (file_calls.count(point.name) == 0) continue;
    SCOPED_TRACE("failed: " + point.line);
    WriteFile("vellum.ini", old);
    const ToolResult result = RunTraced(
        {"-o", "/dev/null", "-e", "trace=" + point.name, "-e",
         "inject=" + point.name + ":error=EIO:when=" + std::to_string(point.occurrence)},
        kAdd);
    const std::string now = ReadFile("vellum.ini");
    if (result.status == 0) {
      EXPECT_EQ(must_fail.count(point.name), 0u) << "a failure was taken for success";
      EXPECT_TRUE(SameBytes(now, added));
    } else {
      ++failed;
      ExpectRuntimeError(result, "Input/output error");
      // Before the rename the file is the old one; after it, the new one.
      EXPECT_TRUE(SameBytes(now, renamed ? added : old));
    }
    EXPECT_EQ(ListDir(), files);
    renamed = renamed || point.name.compare(0, 6, "rename") == 0;
  }
  EXPECT_TRUE(renamed);
  EXPECT_GT(failed, 0);
}

// Killing a run cannot show a missing flush, so the order of the steps
// that make a commit durable is read from the system calls: every change
// to the new file, then its flush, then the rename over the account file,
// then the flush of the folder that holds them.
TEST_F(ProofFaultTest, TheNewFileIsFlushedThenRenamedThenItsFolderFlushed) {
  const std::string missing = StraceMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  WriteFile("vellum.ini", ManyAccounts(200));
  ToolResult result;
  // -y: each descriptor is shown with the path it stands for.
  const std::vector<SyscallPoint> calls = TraceOf(kAdd, "vellum.ini", &result, {"-y"});
  ASSERT_EQ(result.status, 0) << result.err;

  const std::string new_file = Path("vellum.ini.tarvex-new.");
  const std::string folder = "<" + Dir() + ">";
  const std::set<std::string> changes = {"write", "pwrite64", "copy_file_range", "fchown", "fchmod",
                                         "fsetxattr", "fremovexattr", "ftruncate"};
  int last_change = -1, new_flushed = -1, renamed = -1, folder_flushed = -1;
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    const SyscallPoint& call = calls[static_cast<std::size_t>(i)];
    // The first argument, a descriptor shown as N<path>.
    const std::size_t open = call.line.find('(');
    const std::size_t close = call.line.find(">", open);
    const std::string first = call.line.substr(open + 1, close == std::string::npos ? 0 : close - open);
    const bool on_new_file = first.find("<" + new_file) != std::string::npos;
    if (changes.count(call.name) != 0 && on_new_file) last_change = i;
    if (call.name == "fsync" && on_new_file) {
      EXPECT_EQ(new_flushed, -1) << call.line;
      new_flushed = i;
    }
    if (call.name.compare(0, 6, "rename") == 0) {
      EXPECT_EQ(renamed, -1) << call.line;
      EXPECT_NE(call.line.find("\"vellum.ini.tarvex-new."), std::string::npos) << call.line;
      EXPECT_NE(call.line.find(", \"vellum.ini\")"), std::string::npos) << call.line;
      renamed = i;
    }
    if (call.name == "fsync" && first.size() > folder.size() &&
        first.compare(first.size() - folder.size(), folder.size(), folder) == 0)
      folder_flushed = i;
  }
  EXPECT_GE(last_change, 0) << "no change to the new file";
  EXPECT_GT(new_flushed, last_change) << "the new file is not flushed after its last change";
  EXPECT_GT(renamed, new_flushed) << "the rename comes before the new file's flush";
  EXPECT_GT(folder_flushed, renamed) << "the folder is not flushed after the rename";
}

// Failures the store must ride through, and failures of a kind.
TEST_F(ProofFaultTest, KindsOfFailure) {
  const std::string missing = StraceMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;

  const std::string old = ManyAccounts(200);
  WriteFile("vellum.ini", old);
  // Which call of its name is the first of the run's own work.
  std::map<std::string, int> first;
  for (const SyscallPoint& point : TraceOf(kAdd, ".lock"))
    if (first.count(point.name) == 0) first[point.name] = point.occurrence;

  struct Failure {
    std::string call;
    std::string error;
    bool once;  // only the first call of the run's work; else every call
  };
  struct {
    const char* label;
    std::vector<Failure> failures;
    std::string reason;  // empty: the run succeeds
  } const cases[] = {
      {"no copy in the kernel (ENOSYS)", {{"copy_file_range", "ENOSYS", false}}, ""},
      {"no copy across file systems (EXDEV)", {{"copy_file_range", "EXDEV", false}}, ""},
      {"no copy on this file system (EOPNOTSUPP)", {{"copy_file_range", "EOPNOTSUPP", false}}, ""},
      {"an interrupted write", {{"write", "EINTR", true}}, ""},
      {"an interrupted read", {{"pread64", "EINTR", true}}, ""},
      {"an interrupted copy", {{"copy_file_range", "EINTR", true}}, ""},
      {"an interrupted lock", {{"flock", "EINTR", true}}, ""},
      {"a disk full while copying", {{"copy_file_range", "ENOSPC", false}}, "No space left on device"},
      {"a quota exceeded while writing", {{"write", "EDQUOT", true}}, "Disk quota exceeded"},
      {"a file too large", {{"copy_file_range", "EFBIG", false}}, "File too large"},
      {"no copy in the kernel, then a full disk",
       {{"copy_file_range", "ENOSYS", false}, {"write", "ENOSPC", true}}, "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", old);
    std::vector<std::string> options = {"-o", "/dev/null"};
    for (const Failure& failure : c.failures) {
      ASSERT_EQ(first.count(failure.call), 1u) << "the run makes no " << failure.call;
      options.insert(options.end(), {"-e", "inject=" + failure.call + ":error=" + failure.error +
                                               (failure.once ? ":when=" + std::to_string(first[failure.call]) : "")});
    }
    const ToolResult result = RunTraced(options, kAdd);
    if (c.reason.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_TRUE(SameBytes(ReadFile("vellum.ini"), old + kAdded));
    } else {
      ExpectRuntimeError(result, c.reason);
      EXPECT_TRUE(SameBytes(ReadFile("vellum.ini"), old));
    }
    EXPECT_FALSE(HasNewContents());
  }
}

// A small file system of its own, filled up.
TEST_F(ProofFaultTest, AFullDisk) {
  if (!IsRoot()) GTEST_SKIP() << "mounting a small file system needs the superuser";
  const std::string disk = Path("disk");
  fs::create_directory(disk);
  const std::string old = ManyAccounts(300);  // about 110 KB
  struct {
    const char* label;
    std::string options;
    bool lock_there;
  } const cases[] = {
      {"no room for the new file", "size=160k", false},
      {"no room for the lock file", "size=1m,nr_inodes=2", false},
      {"no room for the new file's name", "size=1m,nr_inodes=3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, c.options.c_str()) != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
      const std::string& at;
      ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    WriteFile("disk/vellum.ini", old);
    if (c.lock_there) WriteFile("disk/vellum.ini.lock", "");
    const ToolResult result = RunTarvex({"-ma", "-unew", "-gstaff", "-idisk/vellum.ini"});
    ExpectRuntimeError(result, "No space left on device");
    EXPECT_TRUE(SameBytes(ReadFile("disk/vellum.ini"), old));
    EXPECT_FALSE(HasNewContents("disk"));
  }
}

TEST_F(ProofFaultTest, ADirectoryTheUserMayNotWrite) {
  if (!IsRoot()) GTEST_SKIP() << "changing to another user needs the superuser";
  fs::create_directory(Path("ro"));
  const std::string old = "[USER=a]\r\nGroup=x\r\n";
  struct {
    const char* label;
    bool lock_there;
    std::string reason;  // then the run's process number, when it names a new-contents file
  } const cases[] = {
      // A run that may not replace the file makes no lock file.
      {"no lock file yet", false, "cannot create " + Path("ro/vellum.ini.tarvex-new.")},
      {"a lock file left by the superuser", true, "cannot create " + Path("ro/vellum.ini.tarvex-new.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::permissions(Path("ro"), fs::perms::owner_all);
    fs::remove(Path("ro/vellum.ini.lock"));
    WriteFile("ro/vellum.ini", old);
    // The user's own file: only the folder is in the way.
    ASSERT_EQ(chown(Path("ro/vellum.ini").c_str(), 65534, 65534), 0);
    fs::permissions(Path("ro/vellum.ini"), fs::perms(0666));
    if (c.lock_there) {
      WriteFile("ro/vellum.ini.lock", "");
      fs::permissions(Path("ro/vellum.ini.lock"), fs::perms(0666));
    }
    fs::permissions(Path("ro"), fs::perms(0555));
    const ToolResult result = RunAsNobody({"-mc", "-ua", "-gy", "-iro/vellum.ini"});
    ExpectRuntimeError(result, c.reason + std::to_string(result.pid) + ": Permission denied");
    EXPECT_TRUE(SameBytes(ReadFile("ro/vellum.ini"), old));
    EXPECT_FALSE(HasNewContents("ro"));
    EXPECT_EQ(Exists("ro/vellum.ini.lock"), c.lock_there);
  }
}

TEST_F(ProofFaultTest, AnImmutableOrAppendOnlyFileOrFolder) {
  const std::string old = "[USER=a]\r\nGroup=x\r\n";
  struct {
    const char* label;
    std::string target;  // what gets the attribute
    std::string attribute;
    std::string reason;
  } const cases[] = {
      {"an immutable file", "data/vellum.ini", "+i", "cannot write"},
      {"an append-only file", "data/vellum.ini", "+a", "cannot rename"},
      {"an immutable folder", "data", "+i", "cannot create"},
  };
  fs::create_directory(Path("data"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("data/vellum.ini", old);
    WriteFile("data/vellum.ini.lock", "");
    const std::string on = "chattr " + c.attribute + " " + Path(c.target) + " 2>/dev/null";
    const std::string off = "chattr -ia " + Path(c.target);
    if (std::system(on.c_str()) != 0)
      GTEST_SKIP() << "chattr " << c.attribute << " does not work here (not the superuser, or "
                   << "a file system without attributes)";
    const ToolResult result = RunTarvex({"-mc", "-ua", "-gy", "-idata/vellum.ini"});
    EXPECT_EQ(std::system(off.c_str()), 0);
    ExpectRuntimeError(result, c.reason);
    EXPECT_TRUE(SameBytes(ReadFile("data/vellum.ini"), old));
    EXPECT_FALSE(HasNewContents("data"));
  }
}

TEST_F(ProofFaultTest, OwnerGroupAndModeSurviveEveryCommit) {
  if (!IsRoot()) GTEST_SKIP() << "giving files to other users needs the superuser";
  struct {
    const char* label;
    uid_t owner;
    gid_t group;
    unsigned mode;
  } const cases[] = {
      {"private", 0, 0, 0600},
      {"another user and group, group reads", 1234, 5678, 0640},
      {"everyone reads", 4321, 0, 0644},
      {"group writes, set-group-ID", 0, 5678, 02660},
      {"read-only for all", 1234, 1234, 0444},
      {"sticky, others write", 1234, 5678, 01606},
  };
  const std::vector<std::vector<std::string>> runs = {
      {"-ma", "-unew", "-gstaff"}, {"-mc", "-ua", "-gy"}, {"-md", "-unew"}, {"-md", "-ua"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "[USER=a]\r\nGroup=x\r\n");
    ASSERT_EQ(chown(Path("vellum.ini").c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(Path("vellum.ini").c_str(), c.mode), 0);
    for (const auto& args : runs) {
      SCOPED_TRACE(args[0] + args[1]);
      const ToolResult result = RunTarvex(args);
      EXPECT_EQ(result.status, 0) << result.err;
      struct stat after;
      ASSERT_EQ(stat(Path("vellum.ini").c_str(), &after), 0);
      EXPECT_EQ(after.st_uid, c.owner);
      EXPECT_EQ(after.st_gid, c.group);
      EXPECT_EQ(after.st_mode & 07777, c.mode);
    }
    EXPECT_EQ(ReadFile("vellum.ini"), "");
  }
}

// An access control list or attribute that cannot be given to the new file
// would take a reader's access away, or give one: the run refuses.
TEST_F(ProofFaultTest, AnAttributeThatCannotBeGivenLeavesTheFileAsItWas) {
  const std::string missing = StraceMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  if (std::system("setfacl --version >/dev/null 2>&1 && setfattr --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs setfacl and setfattr (Debian packages acl and attr)";
  const std::string old = "[USER=a]\r\nGroup=x\r\n";
  struct {
    const char* label;
    std::string set_up;  // a shell command run in Dir()
    std::string call;    // failed with EPERM
    std::string reason;
  } const cases[] = {
      {"an attribute", "setfattr -n user.origin -v server data/vellum.ini", "fsetxattr",
       "cannot give the attribute user.origin of " + Path("data/vellum.ini") + " to"},
      {"an access control list", "setfacl -m u:65534:r data/vellum.ini", "fsetxattr",
       "cannot give the attribute system.posix_acl_access of " + Path("data/vellum.ini") + " to"},
      {"a list from the folder that the file lacks", "setfacl -d -m u:65534:rwx data", "fremovexattr",
       "cannot remove the attribute system.posix_acl_access from"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Path("data"));
    fs::create_directory(Path("data"));
    WriteFile("data/vellum.ini", old);
    if (std::system(("cd '" + Dir() + "' && " + c.set_up + " 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "the file system here keeps no access control lists or user attributes";
    const ToolResult result = RunTraced(
        {"-o", "/dev/null", "-e", "trace=" + c.call, "-e", "inject=" + c.call + ":error=EPERM"},
        {"-mc", "-ua", "-gy", "-idata/vellum.ini"});
    ExpectRuntimeError(result, c.reason);
    EXPECT_NE(result.err.find("Operation not permitted"), std::string::npos) << result.err;
    EXPECT_TRUE(SameBytes(ReadFile("data/vellum.ini"), old));
    EXPECT_FALSE(HasNewContents("data"));
  }
}

// A user who may write the file but may not give a new file its owner: the
// commit would hand the accounts to that user, so the run refuses.
TEST_F(ProofFaultTest, AFileOfAnotherOwnerIsNotTakenOver) {
  if (!IsRoot()) GTEST_SKIP() << "changing to another user needs the superuser";
  fs::create_directory(Path("shared"));
  fs::permissions(Path("shared"), fs::perms::all);
  const std::string old = "[USER=a]\r\nGroup=x\r\n";
  WriteFile("shared/vellum.ini", old);
  ASSERT_EQ(chown(Path("shared/vellum.ini").c_str(), 0, 65534), 0);
  ASSERT_EQ(chmod(Path("shared/vellum.ini").c_str(), 0664), 0);
  // Said before anything is written, with what to do.
  const ToolResult result = RunAsNobody({"-mc", "-ua", "-gy", "-ishared/vellum.ini"});
  ExpectRuntimeError(result, "cannot give a new file the owner and group of " +
                                 Path("shared/vellum.ini") +
                                 ": run as root or as the file's owner, e.g. with sudo -u root\n");
  EXPECT_TRUE(SameBytes(ReadFile("shared/vellum.ini"), old));
  struct stat after;
  ASSERT_EQ(stat(Path("shared/vellum.ini").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 0u);
  // Nothing is made beside it: no lock file the owner could not open.
  EXPECT_EQ(ListDir("shared"), (std::vector<std::string>{"vellum.ini"}));
  // A run that changes nothing writes nothing, and goes through.
  EXPECT_EQ(RunAsNobody({"-md", "-unobody", "-ishared/vellum.ini"}).status, 0);
  EXPECT_TRUE(SameBytes(ReadFile("shared/vellum.ini"), old));

  // The user's own file in the same folder stays the user's.
  WriteFile("shared/own.ini", old);
  ASSERT_EQ(chown(Path("shared/own.ini").c_str(), 65534, 65534), 0);
  EXPECT_EQ(RunAsNobody({"-mc", "-ua", "-gy", "-ishared/own.ini"}).status, 0);
  ASSERT_EQ(stat(Path("shared/own.ini").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(ReadFile("shared/own.ini"), "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n");
}

TEST_F(ProofFaultTest, ALinkStaysALink) {
  fs::create_directories(Path("real/data"));
  fs::create_directory(Path("links"));
  WriteFile("real/data/users.ini", "[USER=a]\r\nGroup=x\r\n");
  // vellum.ini -> links/users.ini -> (absolute) real/data/users.ini
  fs::create_symlink(Path("real/data/users.ini"), Path("links/users.ini"));
  fs::create_symlink("links/users.ini", Path("vellum.ini"));
  const std::vector<std::string> files = ListDir();
  struct {
    std::vector<std::string> args;
    std::string after;
  } const steps[] = {
      {{"-ma", "-ub", "-gstaff"}, "[USER=a]\r\nGroup=x\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"},
      {{"-mc", "-ua", "-gy"}, "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"},
      {{"-md", "-ua"}, "[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.args[0]);
    const ToolResult result = RunTarvex(step.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(fs::read_symlink(Path("vellum.ini")), "links/users.ini");
    EXPECT_EQ(fs::read_symlink(Path("links/users.ini")), Path("real/data/users.ini"));
    EXPECT_EQ(ReadFile("real/data/users.ini"), step.after);
  }
  EXPECT_EQ(ListDir(), files);
  // The lock lives beside the real file, and nothing else does.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(Path("real/data"))) beside.push_back(entry.path().filename());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"users.ini", "users.ini.lock"}));
}

}  // namespace
