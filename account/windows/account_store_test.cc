// The store on real files on Windows: leftovers of killed runs, told by
// their process numbers.
#include "account/account_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "account/account_store_fixture.h"

namespace {

// A process that runs until the test ends: this program again, started
// suspended.
class WindowsAccountStoreTest : public AccountStoreTest {
 protected:
  void TearDown() override {
    if (child_.hProcess != nullptr) {
      TerminateProcess(child_.hProcess, 0);
      CloseHandle(child_.hProcess);
      CloseHandle(child_.hThread);
    }
    AccountStoreTest::TearDown();
  }

  const PROCESS_INFORMATION& RunningChild() {
    if (child_.hProcess != nullptr) return child_;
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string command = std::string("\"") + self + "\" --gtest_list_tests";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    EXPECT_TRUE(CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &child_));
    return child_;
  }

 private:
  PROCESS_INFORMATION child_{};
};

TEST_F(WindowsAccountStoreTest, ALeftoverOfAKilledRunIsCleared) {
  // No process runs under a number this large; a child started suspended
  // runs until it is ended.
  const std::string gone = "99999999";
  const std::string running = std::to_string(RunningChild().dwProcessId);
  const std::vector<std::string> left = {
      "vellum.ini.tarvex-new",             // as an earlier version named it
      "vellum.ini.tarvex-new." + gone,     // a killed run's
  };
  const std::vector<std::string> kept = {
      "other.ini.tarvex-new." + gone,      // another file's
      "vellum.ini.tarvex-new." + running,  // a run still running
      "vellum.ini.tarvex-new.12x",
      "vellum.ini.tarvex-newer",
  };
  std::vector<std::string> after = kept;
  after.insert(after.end(), {"vellum.ini", "vellum.ini.lock"});
  std::sort(after.begin(), after.end());
  for (const bool changes : {true, false}) {
    SCOPED_TRACE(changes ? "a run that changes the file" : "a run that changes nothing");
    WriteFile("vellum.ini", "[USER=a]\r\n");
    for (const std::string& name : left) WriteFile(name, "half of a file");
    for (const std::string& name : kept) WriteFile(name, "not ours");
    if (changes)
      AddAccount("vellum.ini", "b");
    else
      CloseAccountFile(OpenAccountFile(Path("vellum.ini")));
    EXPECT_EQ(ReadFile("vellum.ini"), changes ? "[USER=a]\r\n[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"
                                              : "[USER=a]\r\n");
    EXPECT_EQ(ListDir(), after);
  }
}

}  // namespace
