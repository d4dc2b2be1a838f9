// The account file on Windows as a user finds it: share modes, read-only and
// hidden files.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/store_fixture.h"

namespace {

using WindowsStoreTest = StoreTest;

const std::string kBefore = "[USER=a]\r\nGroup=x\r\n";

// What the folder holds when a run left nothing of its own but the lock.
std::vector<std::string> Untouched() {
  return {PASSWD_LIBRARY_NAME, TARVEX_EXECUTABLE_NAME, "vellum.ini", "vellum.ini.lock"};
}

TEST_F(WindowsStoreTest, AFileAnotherProgramHoldsIsWaitedForThenLeftAlone) {
  WriteFile("vellum.ini", kBefore);
  // Another program reads the file and lets others read and write it, but
  // not delete or rename it.
  HANDLE held = CreateFileA(Path("vellum.ini").c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  StartedTool run = Start({"-ma", "-ub", "-gstaff"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(StillRunning(run));
  CloseHandle(held);
  ToolResult result = Wait(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile("vellum.ini"), kBefore + "[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n");
  EXPECT_EQ(ListDir(), Untouched());

  // Held for longer than a run waits (15 seconds): the run gives up.
  WriteFile("vellum.ini", kBefore);
  held = CreateFileA(Path("vellum.ini").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  result = RunTarvex({"-ma", "-ub", "-gstaff"});
  CloseHandle(held);
  EXPECT_EQ(result.status, 217);
  // After a second the run says what it waits for; after 15 it gives up.
  // Windows does not tell which program holds it.
  EXPECT_EQ(result.err, "tarvex: waiting for " + Path("vellum.ini") +
                            ", held by another process\n"
                            "tarvex: this run waits up to 15 seconds for it to be let go\n"
                            "tarvex: another process held the file for over 15 seconds: " +
                            Path("vellum.ini") + "\ntarvex: try again once it is let go\n");
  EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
  EXPECT_EQ(ListDir(), Untouched());
}

TEST_F(WindowsStoreTest, AReadOnlyFileIsReadButNeverWritten) {
  WriteFile("vellum.ini", kBefore);
  ASSERT_TRUE(SetFileAttributesA(Path("vellum.ini").c_str(), FILE_ATTRIBUTE_READONLY));
  const ToolResult refused = RunTarvex({"-ma", "-ua"});
  EXPECT_EQ(refused.status, 103);
  const ToolResult result = RunTarvex({"-mc", "-ua", "-gy"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.err, "tarvex: cannot write a read-only file: " + Path("vellum.ini") + "\n");
  EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
  // A run that may not replace the file makes no lock file.
  EXPECT_EQ(ListDir(),
            (std::vector<std::string>{PASSWD_LIBRARY_NAME, TARVEX_EXECUTABLE_NAME, "vellum.ini"}));
  SetFileAttributesA(Path("vellum.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsStoreTest, HiddenAndSystemAttributesStay) {
  WriteFile("vellum.ini", kBefore);
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesA(Path("vellum.ini").c_str(), kept));
  const ToolResult result = RunTarvex({"-mc", "-ua", "-gy"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n");
  EXPECT_EQ(GetFileAttributesA(Path("vellum.ini").c_str()) & kept, kept);
  SetFileAttributesA(Path("vellum.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A name that stands for a device is refused before anything is made
// beside it: no "CON.lock".
TEST_F(WindowsStoreTest, ADeviceIsRefusedBeforeAnythingIsMade) {
  for (const char* device : {"CON", "NUL", "nul", "COM1"}) {
    SCOPED_TRACE(device);
    const ToolResult result = RunTarvex({"-ma", "-ub", std::string("-i") + device});
    // "not a regular file", or, where the system will not open the device
    // even to look at it (wine's CON), "cannot examine".
    EXPECT_EQ(result.status, 217) << result.err;
    EXPECT_TRUE(result.err.rfind("tarvex: not a regular file: ", 0) == 0 ||
                result.err.rfind("tarvex: cannot examine ", 0) == 0)
        << result.err;
    EXPECT_EQ(ListDir(), (std::vector<std::string>{PASSWD_LIBRARY_NAME, TARVEX_EXECUTABLE_NAME}));
  }
}

}  // namespace
