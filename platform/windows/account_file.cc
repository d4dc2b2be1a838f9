// The account file on disk, on Windows: LockFileEx on a lock file beside it,
// and a replacement written beside it, flushed, given the file's owner,
// attributes and access control list, and moved over it in one step with
// MoveFileExA.
//
// MoveFileExA, unlike ReplaceFileA, is one rename on every system the tool is
// tested on; what ReplaceFileA would keep of the old file is carried over by
// hand instead (file_security.cc). The checks before a replacement are in
// replacement_checks.cc. A symbolic link in the account file's place is
// refused, not followed.
//
// The lock file is opened without delete sharing by every run that holds or
// waits for it, so no program can remove it while a run holds it: no second
// run gets in through a new lock file of the same name.
#include "platform/account_file.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/account_file_names.h"
#include "platform/held_account_file.h"
#include "platform/lock_wait.h"
#include "platform/paths.h"
#include "platform/replacement_writer.h"
#include "platform/runtime_error.h"
#include "platform/windows/account_file_handle.h"
#include "platform/windows/fail.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/write_all.h"

namespace {

std::string FullPath(const std::string& name) {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = system_calls.GetFullPathNameA(
        name.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    if (length == 0) Fail("cannot resolve", name);
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow &&
         a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
         a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
         a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

// Takes NAME.lock; only a run that may replace the file makes it.
void TakeLock(AccountFileHandle& file) {
  for (const DWORD disposition : {DWORD{OPEN_EXISTING}, DWORD{OPEN_ALWAYS}}) {
    // No delete sharing: see the top of this file.
    file.lock = system_calls.CreateFileA(file.lock_path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.lock != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) break;
    if (file.mode == AccountFileLockMode::kTestRun || !MayReplace(file)) return;
  }
  if (file.lock == INVALID_HANDLE_VALUE) Fail("cannot open the lock", file.lock_path);
  WaitForLock([&file](LockHolder& holder) {
    OVERLAPPED whole{};
    if (system_calls.LockFileEx(file.lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                1, 0, &whole))
      return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION) Fail("cannot lock", file.lock_path);
    holder = {file.lock_path, true, {}};
    return false;
  }, file.wait_milliseconds);
}

// Another program holding the account file, while a run waits for it:
// Windows does not tell which.
LockHolder HeldByAnotherProgram(const std::string& path) { return {path, false, {}}; }

// Opens the account file for reading, never through a link (a link planted
// after the first look is opened as itself, and refused); another program
// that holds it without read sharing is waited for. False when there is no
// file any more.
bool OpenForReading(AccountFileHandle& file) {
  WaitForLock(
      [&file](LockHolder& holder) {
        file.file = system_calls.CreateFileA(
            file.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file.file != INVALID_HANDLE_VALUE) return true;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        if (error == ERROR_SHARING_VIOLATION) {
          holder = HeldByAnotherProgram(file.path);
          return false;
        }
        Fail("cannot open", file.path);
      },
      file.wait_milliseconds);
  return file.file != INVALID_HANDLE_VALUE;
}

// Refuses, before anything is made beside it, a name that stands for a
// directory, a device or a symbolic link: what a replacement cannot stand in
// for. False when the name stands for nothing.
bool RefuseWhatIsNoRegularFile(const AccountFileHandle& file) {
  const HANDLE probe = OpenProbe(file);
  if (probe == INVALID_HANDLE_VALUE) return false;
  const DWORD type = system_calls.GetFileType(probe);
  BY_HANDLE_FILE_INFORMATION status{};
  const BOOL examined =
      type == FILE_TYPE_DISK && system_calls.GetFileInformationByHandle(probe, &status);
  const DWORD error = GetLastError();
  system_calls.CloseHandle(probe);
  if (type != FILE_TYPE_DISK) EndWithRuntimeError("not a regular file:", file.path, 0);
  if (!examined) EndWithRuntimeError("cannot examine", file.path, static_cast<int>(error));
  if ((status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    EndWithRuntimeError("not a regular file:", file.path, 0);
  // A symbolic link or junction: the replacement would take the link's
  // place and leave its target as it was.
  if ((status.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    EndWithRuntimeError("cannot replace a linked file:", file.path, 0);
  return true;
}

// True when the file read is still the one in place, unchanged: a program
// that does not take the lock may have replaced or changed it. Asking for no
// access at all is never refused by another program's sharing.
bool UnchangedSinceLocked(const AccountFileHandle& file) {
  const HANDLE current = system_calls.CreateFileA(
      file.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool same = false;
  if (current != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION status;
    if (!system_calls.GetFileInformationByHandle(current, &status))
      Fail("cannot examine", file.path);
    system_calls.CloseHandle(current);
    same = file.existed && SameFile(status, file.status);
  } else {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) Fail("cannot examine", file.path);
    same = !file.existed;
  }
  return same;
}

// Sets the handle's names for the file the name stands for.
void NameFile(AccountFileHandle& file, const std::string& name) {
  file.path = FullPath(name);
  FolderAndName split = SplitFolderPath(file.path);
  file.folder = std::move(split.Folder);
  file.base = std::move(split.Name);
  file.lock_path = file.path + ".lock";
}

// Opens the file for reading once its name passed the first look; false when
// there is no file any more.
bool OpenExamined(AccountFileHandle& file) {
  if (!OpenForReading(file)) return false;
  if (system_calls.GetFileType(file.file) != FILE_TYPE_DISK)
    EndWithRuntimeError("not a regular file:", file.path, 0);
  if (!system_calls.GetFileInformationByHandle(file.file, &file.status))
    Fail("cannot examine", file.path);
  // Planted after the first look: the handle is the link itself.
  if ((file.status.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    EndWithRuntimeError("cannot replace a linked file:", file.path, 0);
  file.existed = true;
  return true;
}

}  // namespace

AccountFileHandle* LockAccountFile(const std::string& name, int wait_milliseconds,
                                   AccountFileLockMode mode) {
  HeldAccountFile file = NewHeldAccountFile(wait_milliseconds, mode);
  NameFile(*file, name);
  if (!RefuseWhatIsNoRegularFile(*file)) return nullptr;
  TakeLock(*file);
  // Under the lock, what another run of ours left here is a leftover; a run
  // without the lock file (which may not replace the file) leaves them.
  if (file->lock != INVALID_HANDLE_VALUE && mode == AccountFileLockMode::kUpdate)
    ClearLeftovers(*file);
  if (!OpenExamined(*file)) return nullptr;
  return file.release();
}

AccountFileHandle* OpenAccountFileForReading(const std::string& name) {
  // Another program that holds the file without read sharing is waited for
  // as a run waits for it.
  HeldAccountFile file = NewHeldAccountFile(kLockWaitMilliseconds, AccountFileLockMode::kTestRun);
  NameFile(*file, name);
  if (!RefuseWhatIsNoRegularFile(*file) || !OpenExamined(*file)) return nullptr;
  return file.release();
}

void CloseAccountFile(AccountFileHandle* file) { UnlockAccountFile(file); }

std::size_t ReadAccountFile(AccountFileHandle& file, std::uint64_t offset, char* buffer,
                            std::size_t size) {
  if (file.file == INVALID_HANDLE_VALUE) return 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!system_calls.ReadFile(file.file, buffer,
                             static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &got,
                             &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    Fail("cannot read", file.path);
  }
  return got;
}

std::uint64_t AccountFileSize(const AccountFileHandle& file) {
  return (std::uint64_t{file.status.nFileSizeHigh} << 32) | file.status.nFileSizeLow;
}

void CheckAccountFileReplacement(AccountFileHandle& file) {
  RefuseReplacement(file);
  ReadSecurity(file);
  if (!UnchangedSinceLocked(file))
    EndWithRuntimeError("changed by another program during the run:", file.path, 0);
}

void BeginAccountFileReplacement(AccountFileHandle& file) {
  RefuseReplacement(file);
  file.new_path =
      JoinFolderPath(file.folder, NewContentsName(file.base, system_calls.GetCurrentProcessId()));
  // Delete sharing lets the run-time error path remove it while it is open.
  file.new_file = system_calls.CreateFileA(
      file.new_path.c_str(), GENERIC_WRITE | WRITE_DAC | WRITE_OWNER, FILE_SHARE_DELETE, nullptr,
      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.new_file == INVALID_HANDLE_VALUE) Fail("cannot create", file.new_path);
  RegisterTemporaryFile(file.new_path);
  const HANDLE written = file.new_file;
  file.writer.emplace(AccountFileWriter(
      file,
      [written](std::string_view bytes) {
        return static_cast<int>(WriteAllToHandle(written, bytes));
      },
      file.new_path));
}

void WriteReplacement(AccountFileHandle& file, std::string_view bytes) {
  file.writer->Append(bytes);
}

void CopyToReplacement(AccountFileHandle& file, std::uint64_t offset, std::uint64_t length) {
  if (!file.writer->Copy(offset, length))
    EndWithRuntimeError("changed by another program during the run:", file.path, 0);
}

void CommitAccountFileReplacement(AccountFileHandle& file) {
  file.writer->Flush();
  if (file.existed) CarryOver(file);
  // MOVEFILE_WRITE_THROUGH alone does not bring the contents to the disk
  // everywhere: flush them first.
  if (!system_calls.FlushFileBuffers(file.new_file)) Fail("cannot flush", file.new_path);
  const BOOL closed = system_calls.CloseHandle(file.new_file);
  file.new_file = INVALID_HANDLE_VALUE;
  if (!closed) Fail("cannot close", file.new_path);

  if (!UnchangedSinceLocked(file))
    EndWithRuntimeError("changed by another program during the run:", file.path, 0);
  if (file.existed) {
    system_calls.CloseHandle(file.file);
    file.file = INVALID_HANDLE_VALUE;
  }

  // Another program that has the file open without delete sharing holds the
  // rename off: wait for it as for the lock.
  WaitForLock(
      [&file](LockHolder& holder) {
        if (system_calls.MoveFileExA(file.new_path.c_str(), file.path.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
          return true;
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
          holder = HeldByAnotherProgram(file.path);
          return false;
        }
        EndWithRuntimeError("cannot rename " + file.new_path + " to", file.path, static_cast<int>(error));
      },
      file.wait_milliseconds);
  ForgetTemporaryFile();
}

void UnlockAccountFile(AccountFileHandle* file) {
  if (file->new_file != INVALID_HANDLE_VALUE) {
    system_calls.CloseHandle(file->new_file);
    system_calls.DeleteFileA(file->new_path.c_str());
    ForgetTemporaryFile();
  }
  if (file->file != INVALID_HANDLE_VALUE) system_calls.CloseHandle(file->file);
  if (file->lock != INVALID_HANDLE_VALUE) {
    OVERLAPPED whole{};
    system_calls.UnlockFileEx(file->lock, 0, 1, 0, &whole);
    system_calls.CloseHandle(file->lock);
  }
  delete file;
}
