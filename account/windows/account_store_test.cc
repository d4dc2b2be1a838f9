// What the store's tests on real files need of Windows.
#include <windows.h>

#include <string>

#include "account/account_store_fixture.h"

namespace {

// This test program again, started suspended: it runs until it is ended,
// when the test program ends.
class SuspendedChild {
 public:
  SuspendedChild() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string command = std::string("\"") + self + "\" --gtest_list_tests";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &child_))
      child_ = {};
  }
  ~SuspendedChild() {
    if (child_.hProcess == nullptr) return;
    TerminateProcess(child_.hProcess, 0);
    CloseHandle(child_.hProcess);
    CloseHandle(child_.hThread);
  }
  SuspendedChild(const SuspendedChild&) = delete;
  SuspendedChild& operator=(const SuspendedChild&) = delete;

  DWORD Number() const { return child_.dwProcessId; }

 private:
  PROCESS_INFORMATION child_{};
};

}  // namespace

std::string NumberOfARunningProcess() {
  static const SuspendedChild child;
  return std::to_string(child.Number());
}
