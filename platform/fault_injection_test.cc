// Every call the store and the log make on the system, failed in turn, on
// every system: the run ends through the run-time error path (217 and a
// reason), the account file is the old one or the new one, the log holds
// the old lines or the new record too (and the run-time error's lines when
// it could still be written), and nothing is left beside the file
// but its lock. And a file changed behind the run's back is not replaced.
#include "platform/fault_injection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "platform/account_file.h"
#include "platform/batch_source.h"
#include "platform/file_system.h"
#include "platform/log_file.h"
#include "tests/scratch_dir.h"

namespace {

constexpr char kOld[] = "[USER=a]\r\nGroup=x\r\n[USER=b]\r\nGroup=y\r\n";
constexpr char kOldLog[] = "earlier run\r\n";
// The same with an end-of-file mark, which the log's opening cuts off.
constexpr char kMarkedLog[] = "earlier run\r\n\x1a";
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
  const char* old_log;  // nullptr: the run keeps no log
};

const Change kChanges[] = {
    {"an added account",
     [](AccountFileHandle& file) {
       CopyToReplacement(file, 0, 38);
       WriteReplacement(file, "[USER=c]\r\nGroup=z\r\n");
     },
     std::string(kOld) + "[USER=c]\r\nGroup=z\r\n", nullptr},
    {"a changed account",
     [](AccountFileHandle& file) {
       char buffer[64];
       ReadAccountFile(file, 0, buffer, sizeof buffer);
       CopyToReplacement(file, 0, 10);
       WriteReplacement(file, "Group=w\r\n");
       CopyToReplacement(file, 19, 19);
     },
     "[USER=a]\r\nGroup=w\r\n[USER=b]\r\nGroup=y\r\n", nullptr},
    {"a deleted account", [](AccountFileHandle& file) { CopyToReplacement(file, 19, 19); },
     "[USER=b]\r\nGroup=y\r\n", nullptr},
    {"a logged add",
     [](AccountFileHandle& file) {
       CopyToReplacement(file, 0, 38);
       WriteReplacement(file, "[USER=c]\r\nGroup=z\r\n");
     },
     std::string(kOld) + "[USER=c]\r\nGroup=z\r\n", kOldLog},
    {"a logged add, the log cut at its end-of-file mark",
     [](AccountFileHandle& file) {
       CopyToReplacement(file, 0, 38);
       WriteReplacement(file, "[USER=c]\r\nGroup=z\r\n");
     },
     std::string(kOld) + "[USER=c]\r\nGroup=z\r\n", kMarkedLog},
};

class SystemCallFaultTest : public ScratchDirTest {
 protected:
  // The run of one change; ends by returning or by throwing ProcessEnded.
  void Run(const Change& change) {
    if (change.old_log != nullptr) held_.log = OpenLogFile(Path("run.log"), 0);
    ASSERT_TRUE(FileExists(Path("vellum.ini")));
    held_.file = LockAccountFile(Path("vellum.ini"), 0);
    ASSERT_NE(held_.file, nullptr);
    BeginAccountFileReplacement(*held_.file);
    change.write(*held_.file);
    CommitAccountFileReplacement(*held_.file);
    if (change.old_log != nullptr) AppendToLogFile(*held_.log, kRecord);
    UnlockAccountFile(std::exchange(held_.file, nullptr));
    if (change.old_log != nullptr) CloseLogFile(std::exchange(held_.log, nullptr));
  }

  // The files before the run; the lock file as an earlier run left it, or
  // none yet.
  void Reset(const Change& change, bool lock_there) {
    WriteFile("vellum.ini", kOld);
    if (change.old_log != nullptr) WriteFile("run.log", change.old_log);
    if (lock_there)
      WriteFile("vellum.ini.lock", "");
    else
      std::remove(Path("vellum.ini.lock").c_str());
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
    for (const bool lock_there : {true, false}) {
      SCOPED_TRACE(std::string(change.label) + (lock_there ? "" : ", no lock file yet"));
      Reset(change, lock_there);
      ASSERT_EQ(RunFailing(change, 0), -1) << seam_.Errors();
      const std::vector<std::string> calls = seam_.Calls();
      ASSERT_EQ(ReadFile("vellum.ini"), change.after);
      const std::vector<std::string> folder = ListDir();
      EXPECT_EQ(folder.size(), change.old_log != nullptr ? 3u : 2u);
      std::vector<std::string> without_lock = folder;
      without_lock.erase(std::find(without_lock.begin(), without_lock.end(), "vellum.ini.lock"));

      for (long n = 1; n <= static_cast<long>(calls.size()); ++n) {
        Reset(change, lock_there);
        const int status = RunFailing(change, n);
        const std::string failed = seam_.FailedCall();
        SCOPED_TRACE("call " + std::to_string(n) + " failed: " + failed);
        held_.Release();
        ASSERT_EQ(failed, calls[static_cast<std::size_t>(n - 1)]);
        const std::string now = ReadFile("vellum.ini");
        const std::string logged = std::string(kOldLog) + kRecord;
        if (status == -1) {
          // Passed over: the change is made in full.
          EXPECT_EQ(kMustEnd.count(failed), 0u) << "a failure was taken for success";
          EXPECT_EQ(now, change.after);
          if (change.old_log != nullptr) {
            EXPECT_EQ(ReadFile("run.log"), logged);
          }
        } else {
          EXPECT_EQ(status, 217);
          EXPECT_EQ(seam_.Output().substr(0, 21), "Runtime error 217 at ");
          const std::string& reason = seam_.Errors();
          EXPECT_EQ(reason.substr(0, 8), "tarvex: ");
          // The reason, and at most one line of advice.
          const std::size_t first_end = reason.find('\n');
          EXPECT_TRUE(first_end == reason.size() - 1 ||
                      (reason.compare(first_end + 1, 8, "tarvex: ") == 0 &&
                       reason.find('\n', first_end + 1) == reason.size() - 1))
              << reason;
          EXPECT_TRUE(now == kOld || now == change.after) << now;
          if (change.old_log != nullptr) {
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
            EXPECT_TRUE(before == change.old_log || before == kOldLog || before == logged) << log;
          }
        }
        const std::vector<std::string> left = ListDir();
        EXPECT_TRUE(left == folder || (!lock_there && left == without_lock))
            << testing::PrintToString(left);
      }
    }
  }
}

// A file whose status changed since the lock was taken was changed by a
// program that does not take the lock: the run ends, the file as it was,
// whether its time moved by a second or by the least step the system tells.
TEST_F(SystemCallFaultTest, AFileChangedDuringTheRunIsNotReplaced) {
  const struct {
    const char* label;
    void (SystemCallSeam::*shift)(bool);
  } cases[] = {
      {"a second later", &SystemCallSeam::ShiftModificationTimes},
      {"one step later", &SystemCallSeam::ShiftModificationTimesByTick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kOld);
    seam_.FailCall(0);
    int status = -1;
    try {
      held_.file = LockAccountFile(Path("vellum.ini"), 0);
      BeginAccountFileReplacement(*held_.file);
      WriteReplacement(*held_.file, "[USER=c]\r\n");
      (seam_.*c.shift)(true);
      CommitAccountFileReplacement(*held_.file);
    } catch (const ProcessEnded& ended) {
      status = ended.status;
    }
    (seam_.*c.shift)(false);
    held_.Release();
    EXPECT_EQ(status, 217);
    EXPECT_EQ(seam_.Errors(),
              "tarvex: changed by another program during the run: " + Path("vellum.ini") + "\n");
    EXPECT_EQ(ReadFile("vellum.ini"), kOld);
    EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
  }
}

// A test run's check sees what the commit would see: a file changed since
// the lock was taken ends the run, and nothing is written.
TEST_F(SystemCallFaultTest, TheCheckOfATestRunSeesAFileChangedSinceTheLock) {
  WriteFile("vellum.ini", kOld);
  seam_.FailCall(0);
  int status = -1;
  try {
    held_.file = LockAccountFile(Path("vellum.ini"), 0, AccountFileLockMode::kTestRun);
    seam_.ShiftModificationTimesByTick(true);
    CheckAccountFileReplacement(*held_.file);
  } catch (const ProcessEnded& ended) {
    status = ended.status;
  }
  seam_.ShiftModificationTimesByTick(false);
  held_.Release();
  EXPECT_EQ(status, 217);
  EXPECT_EQ(seam_.Errors(),
            "tarvex: changed by another program during the run: " + Path("vellum.ini") + "\n");
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini"}));
}

// Reading a batch, each call failed in turn: the batch is refused with the
// system's reason, or read whole where the failed call changes nothing (the
// close of what was read); never read in part.
// A run that only reads the account file (a list, a password check): a
// failed call ends it with 217, or the file is read whole; either way the
// file is as it was and nothing is made beside it.
TEST_F(SystemCallFaultTest, EachCallOfReadingTheAccountFileFailedInTurnEndsTheRunOrReadsItWhole) {
  const std::string text = kOld;
  WriteFile("vellum.ini", text);
  const auto read_whole = [this](std::string& bytes) {
    held_.file = OpenAccountFileForReading(Path("vellum.ini"));
    ASSERT_NE(held_.file, nullptr);
    char buffer[16];
    for (std::uint64_t at = 0;;) {
      const std::size_t got = ReadAccountFile(*held_.file, at, buffer, sizeof buffer);
      if (got == 0) break;
      bytes.append(buffer, got);
      at += got;
    }
    CloseAccountFile(std::exchange(held_.file, nullptr));
  };
  std::string bytes;
  seam_.FailCall(0);
  read_whole(bytes);
  ASSERT_EQ(bytes, text);
  const std::vector<std::string> calls = seam_.Calls();
  ASSERT_FALSE(calls.empty());
  for (long n = 1; n <= static_cast<long>(calls.size()); ++n) {
    seam_.FailCall(n);
    bytes.clear();
    int status = -1;
    try {
      read_whole(bytes);
    } catch (const ProcessEnded& ended) {
      status = ended.status;
    }
    held_.Release();
    const std::string failed = seam_.FailedCall();
    SCOPED_TRACE("call " + std::to_string(n) + " failed: " + failed);
    ASSERT_EQ(failed, calls[static_cast<std::size_t>(n - 1)]);
    if (status == -1) {
      EXPECT_EQ(kMustEnd.count(failed), 0u) << "a failure was taken for success";
      EXPECT_EQ(bytes, text);
    } else {
      EXPECT_EQ(status, 217);
    }
    EXPECT_EQ(ReadFile("vellum.ini"), text);
    EXPECT_EQ(ListDir(), std::vector<std::string>{"vellum.ini"});
  }
}

TEST_F(SystemCallFaultTest, EachCallOfReadingABatchFailedInTurnRefusesItOrReadsItWhole) {
  const std::set<std::string> must_refuse = {"open",        "fstat",       "read",
                                             "CreateFileA", "GetFileType", "ReadFile"};
  const std::string text = "-ma -uc -gz\n-md -ua\n";
  WriteFile("batch.txt", text);
  std::string bytes;
  std::string reason;
  seam_.FailCall(0);
  ASSERT_TRUE(ReadBatchFile(Path("batch.txt"), bytes, reason)) << reason;
  ASSERT_EQ(bytes, text);
  const std::vector<std::string> calls = seam_.Calls();
  for (long n = 1; n <= static_cast<long>(calls.size()); ++n) {
    seam_.FailCall(n);
    bytes.clear();
    reason.clear();
    const bool read = ReadBatchFile(Path("batch.txt"), bytes, reason);
    const std::string failed = seam_.FailedCall();
    SCOPED_TRACE("call " + std::to_string(n) + " failed: " + failed);
    ASSERT_EQ(failed, calls[static_cast<std::size_t>(n - 1)]);
    if (read) {
      EXPECT_EQ(must_refuse.count(failed), 0u) << "a failure was taken for success";
      EXPECT_EQ(bytes, text);
    } else {
      EXPECT_FALSE(reason.empty());
    }
  }
}

}  // namespace
