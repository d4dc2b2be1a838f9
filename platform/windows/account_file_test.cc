// The account file on Windows: what the replacement keeps of the old file,
// and what it refuses.
#include "platform/account_file.h"

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/scratch_dir.h"

namespace {

class WindowsAccountFileTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    name_ = Path("vellum.ini");
  }

  // Replaces the file's contents with text, waiting up to wait_milliseconds.
  void Replace(std::string_view text, int wait_milliseconds = 0) const {
    AccountFileHandle* file = LockAccountFile(name_, wait_milliseconds);
    BeginAccountFileReplacement(*file);
    WriteReplacement(*file, text);
    CommitAccountFileReplacement(*file);
    UnlockAccountFile(file);
  }

  // Opens the file as a program that lets others read and write it, but not
  // delete or rename it.
  HANDLE HoldWithoutDeleteSharing() const {
    return CreateFileA(name_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  std::string name_;
};

TEST_F(WindowsAccountFileTest, AReadOnlyFileIsRefusedUntouched) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  ASSERT_TRUE(SetFileAttributesA(name_.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EXIT(Replace("[USER=b]\r\n"), ::testing::ExitedWithCode(217),
              Literally("tarvex: cannot write a read-only file: " + name_));
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\n");
  // A run that may not replace the file makes no lock file.
  EXPECT_EQ(ListDir(), std::vector<std::string>{"vellum.ini"});
  SetFileAttributesA(name_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsAccountFileTest, AFileHeldWithoutDeleteSharingIsWaitedFor) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  const HANDLE held = HoldWithoutDeleteSharing();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::atomic<bool> released = false;
  std::thread release([held, &released] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    released = true;
    CloseHandle(held);
  });
  Replace("[USER=b]\r\n", 10 * 1000);
  EXPECT_TRUE(released);
  release.join();
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=b]\r\n");
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
}

TEST_F(WindowsAccountFileTest, AFileHeldTooLongEndsTheRunUntouched) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  // Held by this process; the death test's child is another program.
  const HANDLE held = HoldWithoutDeleteSharing();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EXIT(Replace("[USER=b]\r\n", 300), ::testing::ExitedWithCode(217),
              Literally("tarvex: another process held the file for over 300 ms: " + name_));
  CloseHandle(held);
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=a]\r\n");
  EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
}

TEST_F(WindowsAccountFileTest, NoProgramRemovesTheLockFileWhileARunHoldsIt) {
  WriteFile("vellum.ini", "");
  AccountFileHandle* held = LockAccountFile(name_, 0);
  EXPECT_FALSE(DeleteFileA((name_ + ".lock").c_str()));
  EXPECT_TRUE(ListDir() == (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
  UnlockAccountFile(held);
  // Once let go, it may go.
  EXPECT_TRUE(DeleteFileA((name_ + ".lock").c_str()));
}

TEST_F(WindowsAccountFileTest, TheReplacementKeepsTheAttributesAndIsToBeBackedUp) {
  const DWORD hidden_system = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const struct {
    const char* label;
    DWORD before;
    DWORD after;  // of hidden, system and archive
  } cases[] = {
      {"hidden and system", hidden_system, hidden_system | FILE_ATTRIBUTE_ARCHIVE},
      {"backed up since the last change", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "[USER=a]\r\n");
    ASSERT_TRUE(SetFileAttributesA(name_.c_str(), c.before));
    Replace("[USER=b]\r\n");
    EXPECT_EQ(ReadFile("vellum.ini"), "[USER=b]\r\n");
    EXPECT_EQ(GetFileAttributesA(name_.c_str()) & (hidden_system | FILE_ATTRIBUTE_ARCHIVE),
              c.after);
    SetFileAttributesA(name_.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// The file's access control list in the security descriptor language.
std::string AccessList(const std::string& name) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return "(none)";
  char* text = nullptr;
  std::string list = "(none)";
  if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    list = text;
    LocalFree(text);
  }
  LocalFree(descriptor);
  return list;
}

TEST_F(WindowsAccountFileTest, TheReplacementKeepsTheAccessControlList) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  // Protected: the owner may do anything, the built-in users only read.
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
      "D:P(A;;FA;;;OW)(A;;FR;;;BU)", SDDL_REVISION_1, &wanted, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted));
  ASSERT_EQ(SetNamedSecurityInfoA(name_.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, dacl, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  LocalFree(wanted);
  const std::string before = AccessList(name_);
  // wine, for one, makes up the list from the file's mode bits.
  if (before.rfind("D:P", 0) != 0) GTEST_SKIP() << "the file system keeps no access control list";

  Replace("[USER=b]\r\n");
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=b]\r\n");
  EXPECT_EQ(AccessList(name_), before);
}

}  // namespace
