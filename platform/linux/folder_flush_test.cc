// The flush of the folder after the rename, on POSIX: made through the
// system-call table, so that the fault-injection test fails it like every
// other call of the commit, and its failure ends the run with the file
// already replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/account_file.h"
#include "platform/fault_injection.h"
#include "tests/scratch_dir.h"

namespace {

class FolderFlushTest : public ScratchDirTest {};

TEST_F(FolderFlushTest, TheRenameIsFollowedByTheFolderFlushAndItsFailureEndsTheRun) {
  SystemCallSeam seam;
  const auto run = [&] {
    AccountFileHandle* file = LockAccountFile(Path("vellum.ini"), 0);
    try {
      BeginAccountFileReplacement(*file);
      WriteReplacement(*file, "[USER=b]\r\n");
      CommitAccountFileReplacement(*file);
    } catch (const ProcessEnded&) {
      UnlockAccountFile(file);
      throw;
    }
    UnlockAccountFile(file);
  };
  WriteFile("vellum.ini", "[USER=a]\r\n");
  // As an earlier run left it: both runs make the same calls.
  WriteFile("vellum.ini.lock", "");
  seam.FailCall(0);
  run();
  const std::vector<std::string> calls = seam.Calls();
  const auto rename = std::find(calls.begin(), calls.end(), "renameat");
  ASSERT_NE(rename, calls.end());
  const auto flush = std::find(rename, calls.end(), "fsync");
  ASSERT_NE(flush, calls.end()) << "no flush of the folder after the rename";

  WriteFile("vellum.ini", "[USER=a]\r\n");
  seam.FailCall(flush - calls.begin() + 1);
  int status = -1;
  try {
    run();
  } catch (const ProcessEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, 217);
  EXPECT_EQ(seam.Errors(), "tarvex: cannot flush the directory " + Dir() + ": Input/output error\n");
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=b]\r\n");
}

}  // namespace
