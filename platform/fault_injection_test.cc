// Every call the store and the log make on the system, failed in turn, on
// every system: the run ends through the run-time error path (217 and a
// reason), the account file is the old one or the new one, the log holds
// the old lines or the new record too (and the run-time error's lines when
// it could still be written), and nothing is left beside the file
// but its lock. And a file changed behind the run's back is not replaced.
#include "platform/fault_injection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/account_file.h"
#include "platform/file_system.h"
#include "platform/log_file.h"
#include "tests/scratch_dir.h"

namespace {

constexpr char kOld[] = "[USER=a]\r\nGroup=x\r\n[USER=b]\r\nGroup=y\r\n";
constexpr char kOldLog[] = "earlier run\r\n";
constexpr char kRecord[] = "this run\r\n";

// Calls whose failure must end the run, under the names of every system.
// (Others may be passed over: the search for what killed runs left, whose
// files then stay in nobody's way; advice to the system; the release of
// what was only read.)
const std::set<std::string> kMustEnd = {"open",
                                        "fstat",
                                        "stat",
                                        "fstatat",
                                        "readlink",
                                        "flock",
                                        "pread",
                                        "write",
                                        "copy_file_range",
                                        "faccessat",
                                        "fchown",
                                        "fchmod",
                                        "fsync",
                                        "renameat",
                                        "flistxattr",
                                        "fgetxattr",
                                        "fsetxattr",
                                        "fremovexattr",
                                        "ftruncate",
                                        "GetFullPathNameA",
                                        "CreateFileA",
                                        "GetFileType",
                                        "GetFileInformationByHandle",
                                        "LockFileEx",
                                        "ReadFile",
                                        "WriteFile",
                                        "SetFileInformationByHandle",
                                        "GetSecurityInfo",
                                        "SetSecurityInfo",
                                        "FlushFileBuffers",
                                        "MoveFileExA",
                                        "GetFileSizeEx",
                                        "SetFilePointerEx",
                                        "SetEndOfFile"};

// What a run holds, so that the test lets go of it whichever way it ends.
struct Held {
  AccountFileHandle* file = nullptr;
  LogFileHandle* log = nullptr;

  void Release() {
    if (AccountFileHandle* held = std::exchange(file, nullptr)) UnlockAccountFile(held);
    if (LogFileHandle* held = std::exchange(log, nullptr)) CloseLogFile(held);
  }
};

// One change through the store, as a run makes it: the new contents from
// pieces of the old file and new text.
struct Change {
  const char* label;
  std::function<void(AccountFileHandle&)> write;
  std::string after;
  bool logged;
};

const Change kChanges[] = {
    {"an added account",
     [](AccountFileHandle& file) {
       CopyToReplacement(file, 0, 38);
       WriteReplacement(file, "[USER=c]\r\nGroup=z\r\n");
     },
     std::string(kOld) + "[USER=c]\r\nGroup=z\r\n", false},
    {"a changed account",
     [](AccountFileHandle& file) {
       char buffer[64];
       ReadAccountFile(file, 0, buffer, sizeof buffer);
       CopyToReplacement(file, 0, 10);
       WriteReplacement(file, "Group=w\r\n");
       CopyToReplacement(file, 19, 19);
     },
     "[USER=a]\r\nGroup=w\r\n[USER=b]\r\nGroup=y\r\n", false},
    {"a deleted account", [](AccountFileHandle& file) { CopyToReplacement(file, 19, 19); },
     "[USER=b]\r\nGroup=y\r\n", false},
    {"a logged add",
     [](AccountFileHandle& file) {
       CopyToReplacement(file, 0, 38);
       WriteReplacement(file, "[USER=c]\r\nGroup=z\r\n");
     },
     std::string(kOld) + "[USER=c]\r\nGroup=z\r\n", true},
};

class SystemCallFaultTest : public ScratchDirTest {
 protected:
  // The run of one change; ends by returning or by throwing ProcessEnded.
  void Run(const Change& change) {
    if (change.logged) held_.log = OpenLogFile(Path("run.log"), 0);
    ASSERT_TRUE(FileExists(Path("vellum.ini")));
    held_.file = LockAccountFile(Path("vellum.ini"), 0);
    ASSERT_NE(held_.file, nullptr);
    BeginAccountFileReplacement(*held_.file);
    change.write(*held_.file);
    CommitAccountFileReplacement(*held_.file);
    if (change.logged) AppendToLogFile(*held_.log, kRecord);
    UnlockAccountFile(std::exchange(held_.file, nullptr));
    if (change.logged) CloseLogFile(std::exchange(held_.log, nullptr));
  }

  void Reset(const Change& change) {
    WriteFile("vellum.ini", kOld);
    if (change.logged) WriteFile("run.log", kOldLog);
  }

  // Runs the change with call n failed; returns the status it ended with,
  // -1 when it did not end.
  int RunFailing(const Change& change, long n) {
    seam_.FailCall(n);
    int status = -1;
    try {
      Run(change);
    } catch (const ProcessEnded& ended) {
      status = ended.status;
    }
    return status;
  }

  SystemCallSeam seam_;
  Held held_;
};

TEST_F(SystemCallFaultTest, EachCallFailedInTurnEndsTheRunAndLeavesOneWholeFile) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.label);
    Reset(change);
    ASSERT_EQ(RunFailing(change, 0), -1) << seam_.Errors();
    const std::vector<std::string> calls = seam_.Calls();
    ASSERT_EQ(ReadFile("vellum.ini"), change.after);
    const std::vector<std::string> folder = ListDir();
    EXPECT_EQ(folder.size(), change.logged ? 3u : 2u);

    for (long n = 1; n <= static_cast<long>(calls.size()); ++n) {
      Reset(change);
      const int status = RunFailing(change, n);
      const std::string failed = seam_.FailedCall();
      SCOPED_TRACE("call " + std::to_string(n) + " failed: " + failed);
      held_.Release();
      ASSERT_EQ(failed, calls[static_cast<std::size_t>(n - 1)]);
      const std::string now = ReadFile("vellum.ini");
      if (status == -1) {
        // Passed over: the change is made in full.
        EXPECT_EQ(kMustEnd.count(failed), 0u) << "a failure was taken for success";
        EXPECT_EQ(now, change.after);
        if (change.logged) {
          EXPECT_EQ(ReadFile("run.log"), std::string(kOldLog) + kRecord);
        }
      } else {
        EXPECT_EQ(status, 217);
        EXPECT_EQ(seam_.Output().substr(0, 21), "Runtime error 217 at ");
        const std::string& reason = seam_.Errors();
        EXPECT_EQ(reason.substr(0, 8), "tarvex: ");
        EXPECT_EQ(reason.find('\n'), reason.size() - 1) << reason;
        EXPECT_TRUE(now == kOld || now == change.after) << now;
        if (change.logged) {
          // The run-time error adds its two stamped lines to the log held
          // open, when the log can still be written.
          const std::string log = ReadFile("run.log");
          std::string before = log;
          const std::size_t error_line = log.find(": Runtime error 217 at ");
          if (error_line != std::string::npos) {
            before = log.substr(0, log.rfind('\n', error_line) + 1);
            const std::string added = log.substr(before.size());
            EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 2) << log;
          }
          EXPECT_TRUE(before == kOldLog || before == std::string(kOldLog) + kRecord) << log;
        }
      }
      EXPECT_EQ(ListDir(), folder);
    }
  }
}

// A file whose status changed since the lock was taken was changed by a
// program that does not take the lock: the run ends, the file as it was.
TEST_F(SystemCallFaultTest, AFileChangedDuringTheRunIsNotReplaced) {
  WriteFile("vellum.ini", kOld);
  int status = -1;
  try {
    held_.file = LockAccountFile(Path("vellum.ini"), 0);
    BeginAccountFileReplacement(*held_.file);
    WriteReplacement(*held_.file, "[USER=c]\r\n");
    seam_.ShiftModificationTimes(true);
    CommitAccountFileReplacement(*held_.file);
  } catch (const ProcessEnded& ended) {
    status = ended.status;
  }
  seam_.ShiftModificationTimes(false);
  held_.Release();
  EXPECT_EQ(status, 217);
  EXPECT_EQ(seam_.Errors(),
            "tarvex: changed by another program during the run: " + Path("vellum.ini") + "\n");
  EXPECT_EQ(ReadFile("vellum.ini"), kOld);
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
}

}  // namespace
