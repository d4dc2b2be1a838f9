// Why a replacement of the account file would be refused on Windows, told
// before anything is written: by the real run before it writes, and by a
// test run instead of writing.
#include <windows.h>

#include "platform/runtime_error.h"
#include "platform/windows/account_file_handle.h"
#include "platform/windows/fail.h"
#include "platform/windows/system_calls.h"

void RefuseReplacement(const AccountFileHandle& file) {
  if (!file.existed) return;
  BY_HANDLE_FILE_INFORMATION status;
  if (!system_calls.GetFileInformationByHandle(file.file, &status))
    Fail("cannot examine", file.path);
  // A rename would leave the other names holding the old contents.
  if (status.nNumberOfLinks > 1)
    EndWithRuntimeError("cannot replace a file with other hard links:", file.path, 0);
  // The profile functions refuse to write a read-only file; so does the tool.
  if ((status.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    EndWithRuntimeError("cannot write a read-only file:", file.path, 0);
  // A rename needs only the folder's permission; the file's own access
  // control list, which protects it, must allow the change too, as for a
  // write in place. Opening it for writing asks the system, and writes
  // nothing.
  const HANDLE writable = system_calls.CreateFileA(
      file.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writable == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Another program holding the file is waited for at the commit.
    if (error != ERROR_SHARING_VIOLATION)
      EndWithRuntimeError("cannot write", file.path, static_cast<int>(error));
  } else {
    system_calls.CloseHandle(writable);
  }
}
