// Why a replacement of the account file would be refused on Windows, told
// before anything is written: by the real run before it writes, by a test
// run instead of writing, and by a run before it makes the lock file.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/runtime_error.h"
#include "platform/windows/account_file_handle.h"
#include "platform/windows/fail.h"
#include "platform/windows/owner_advice.h"
#include "platform/windows/system_calls.h"

namespace {

// What the run-time error path says of a refusal: what, and the system's
// error (0 for none).
struct Refusal {
  const char* what;
  DWORD error;
};

// The first reason, if any, why the file open as opened may not be
// replaced; ends the process when it cannot be examined.
std::optional<Refusal> FindRefusal(const AccountFileHandle& file, HANDLE opened) {
  BY_HANDLE_FILE_INFORMATION status;
  if (!system_calls.GetFileInformationByHandle(opened, &status)) Fail("cannot examine", file.path);
  // A rename would leave the other names holding the old contents.
  if (status.nNumberOfLinks > 1) return Refusal{"cannot replace a file with other hard links:", 0};
  // The profile functions refuse to write a read-only file; so does the tool.
  if ((status.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    return Refusal{"cannot write a read-only file:", 0};
  // A rename needs only the folder's permission; the file's own access
  // control list, which protects it, must allow the change too, as for a
  // write in place. Opening it for writing asks the system, and writes
  // nothing.
  const HANDLE writable = system_calls.CreateFileA(
      file.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writable != INVALID_HANDLE_VALUE) {
    system_calls.CloseHandle(writable);
    return std::nullopt;
  }
  const DWORD error = GetLastError();
  // Another program holding the file is waited for at the commit.
  if (error == ERROR_SHARING_VIOLATION) return std::nullopt;
  // Anything but a refusal of rights is a failure of the system.
  if (error != ERROR_ACCESS_DENIED)
    EndWithRuntimeError("cannot write", file.path, static_cast<int>(error));
  return Refusal{"cannot write", error};
}

}  // namespace

void RefuseReplacement(const AccountFileHandle& file) {
  if (!file.existed) return;
  if (const std::optional<Refusal> refusal = FindRefusal(file, file.file))
    EndWithRuntimeError(refusal->what, file.path, static_cast<int>(refusal->error),
                        refusal->error == ERROR_ACCESS_DENIED
                            ? RunAsOwnerAdvice(file.path, file.path)
                            : std::string());
}

HANDLE OpenProbe(const AccountFileHandle& file) {
  // Asking for no access opens a device (NUL, CON, COM1 ...) without acting
  // on it, a directory with backup semantics, and a link as itself.
  const HANDLE probe = system_calls.CreateFileA(
      file.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe != INVALID_HANDLE_VALUE) return probe;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return probe;
  EndWithRuntimeError("cannot examine", file.path, static_cast<int>(error));
}

bool MayReplace(const AccountFileHandle& file) {
  const HANDLE probe = OpenProbe(file);
  // Gone meanwhile: the opening after the lock tells.
  if (probe == INVALID_HANDLE_VALUE) return true;
  const bool may = !FindRefusal(file, probe);
  system_calls.CloseHandle(probe);
  return may;
}
