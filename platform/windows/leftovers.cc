// The leftovers of killed runs beside the account file on Windows: found by
// a folder search, judged by the shared rules, removed.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/account_file_names.h"
#include "platform/paths.h"
#include "platform/windows/account_file_handle.h"
#include "platform/windows/system_calls.h"

// Removes what killed runs left beside the file: new-contents files whose
// run no longer exists. What cannot be listed or removed stays; it is in
// nobody's way.
void ClearLeftovers(const AccountFileHandle& file) {
  WIN32_FIND_DATAA found;
  const HANDLE search = system_calls.FindFirstFileA(NewContentsPattern(file.path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> names;
  do names.emplace_back(found.cFileName);
  while (system_calls.FindNextFileA(search, &found));
  system_calls.FindClose(search);
  // A run that still runs (as this user or another) is writing it.
  const std::vector<std::string> leftovers = LeftoverNames(
      file.base, names, system_calls.GetCurrentProcessId(), [](std::uint64_t process) {
        const HANDLE run =
            system_calls.OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
        if (run == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
        const bool running = system_calls.WaitForSingleObject(run, 0) == WAIT_TIMEOUT;
        system_calls.CloseHandle(run);
        return running;
      });
  for (const std::string& name : leftovers)
    system_calls.DeleteFileA(JoinFolderPath(file.folder, name).c_str());
}
