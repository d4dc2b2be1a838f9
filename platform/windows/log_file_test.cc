// The run log's file on Windows: held with read sharing only.
#include "platform/log_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/scratch_dir.h"

namespace {

class WindowsLogFileTest : public ScratchDirTest {};

TEST_F(WindowsLogFileTest, WhileHeldOthersMayReadButNotWrite) {
  WriteFile("tarvex.log", "old\r\n");
  LogFileHandle* held = OpenLogFile(Path("tarvex.log"));
  AppendToLogFile(*held, "new\r\n");

  // A reader that lets others write, as a viewer or the type command does.
  const HANDLE reader = CreateFileA(Path("tarvex.log").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  char bytes[16];
  DWORD got = 0;
  ASSERT_TRUE(::ReadFile(reader, bytes, sizeof bytes, &got, nullptr));
  EXPECT_EQ(std::string(bytes, got), "old\r\nnew\r\n");
  CloseHandle(reader);

  // A writer, appending or not, is turned away.
  for (const DWORD access : {static_cast<DWORD>(FILE_APPEND_DATA), static_cast<DWORD>(GENERIC_WRITE)}) {
    SCOPED_TRACE(access);
    const HANDLE writer = CreateFileA(Path("tarvex.log").c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  }
  CloseLogFile(held);
  EXPECT_EQ(ReadFile("tarvex.log"), "old\r\nnew\r\n");
}

}  // namespace
