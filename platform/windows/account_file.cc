// The account file on disk, on Windows: LockFileEx on a lock file beside it,
// and a replacement written beside it, flushed, given the file's owner,
// attributes and access control list, and moved over it in one step with
// MoveFileExA.
//
// MoveFileExA, unlike ReplaceFileA, is one rename on every system the tool is
// tested on; what ReplaceFileA would keep of the old file is carried over by
// hand instead: its owner and primary group, its attributes (hidden, system,
// not indexed; archive is set, as by any write) and its access control list,
// protected or inheriting as it was. The audit list, other data streams and
// the object ID are those of the new file. A symbolic link in the account
// file's place is refused, not followed.
//
// The lock file is opened without delete sharing by every run that holds or
// waits for it, so no program can remove it while a run holds it: no second
// run gets in through a new lock file of the same name.
#include "platform/account_file.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/account_file_names.h"
#include "platform/lock_wait.h"
#include "platform/paths.h"
#include "platform/replacement_writer.h"
#include "platform/runtime_error.h"
#include "platform/windows/fail.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/write_all.h"

struct AccountFileHandle {
  std::string path;  // the account file's full path
  std::string folder;  // the folder that holds it, as SplitFolderPath gives it
  std::string base;    // its name in the folder
  std::string lock_path;
  std::string new_path;
  int wait_milliseconds = 0;
  HANDLE lock = INVALID_HANDLE_VALUE;
  HANDLE file = INVALID_HANDLE_VALUE;  // the account file; none when it did not exist
  bool existed = false;
  BY_HANDLE_FILE_INFORMATION status{};  // of file
  HANDLE new_file = INVALID_HANDLE_VALUE;  // the replacement being written
  std::optional<ReplacementWriter> writer;  // its contents, on their way to new_file
};

namespace {

// The attributes a replacement takes over; the others describe how the file
// is stored, not what its users set. The archive attribute is set whatever
// the old file had, as any write sets it: the contents changed since the
// last backup.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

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

void TakeLock(AccountFileHandle& file) {
  // No delete sharing: see the top of this file.
  file.lock = system_calls.CreateFileA(file.lock_path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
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

// What another program holding the account file is called while a run
// waits for it: Windows tells no more.
LockHolder HeldByAnotherProgram(const std::string& path) {
  return {path, false, [] { return std::string("another program"); }};
}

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

// Gives the new contents the old file's attributes and access control list.
void CarryOver(AccountFileHandle& file) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = (file.status.dwFileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  if (!system_calls.SetFileInformationByHandle(file.new_file, FileBasicInfo, &basic, sizeof basic))
    Fail("cannot set the attributes of", file.new_path);

  PSID owner = nullptr;
  PSID group = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = system_calls.GetSecurityInfo(
      file.file, SE_FILE_OBJECT,
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
      &group, &dacl, nullptr, &descriptor);
  // A file system without security descriptors has nothing to carry over.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return;
  if (error != ERROR_SUCCESS)
    EndWithRuntimeError("cannot read the access rights of", file.path, static_cast<int>(error));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  SECURITY_INFORMATION which = 0;
  if (owner != nullptr) which |= OWNER_SECURITY_INFORMATION;
  if (group != nullptr) which |= GROUP_SECURITY_INFORMATION;
  // A file without a list would let everybody in; such a file gets the
  // list its folder gives.
  if (dacl != nullptr && system_calls.GetSecurityDescriptorControl(descriptor, &control, &revision))
    which |= DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0
                                              ? PROTECTED_DACL_SECURITY_INFORMATION
                                              : UNPROTECTED_DACL_SECURITY_INFORMATION);
  if (which != 0)
    error = system_calls.SetSecurityInfo(file.new_file, SE_FILE_OBJECT, which, owner, group, dacl,
                                         nullptr);
  system_calls.LocalFree(descriptor);
  // Another owner can be given only by a process with the right to restore
  // files; without it the file is left to its owner.
  if (error != ERROR_SUCCESS)
    EndWithRuntimeError("cannot give the owner and access rights of " + file.path + " to",
                 file.new_path, static_cast<int>(error));
}

// Refuses, before anything is made beside it, a name that stands for a
// directory, a device or a symbolic link: what a replacement cannot stand in
// for. False when the name stands for nothing.
bool RefuseWhatIsNoRegularFile(const AccountFileHandle& file) {
  // Asking for no access opens a device (NUL, CON, COM1 ...) without acting
  // on it, a directory with backup semantics, and a link as itself.
  const HANDLE probe = system_calls.CreateFileA(
      file.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    EndWithRuntimeError("cannot examine", file.path, static_cast<int>(error));
  }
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

// Removes what killed runs left beside the file: new-contents files whose
// run no longer exists. What cannot be listed or removed stays; it is in
// nobody's way.
void ClearLeftovers(const AccountFileHandle& file) {
  WIN32_FIND_DATAA found;
  const HANDLE search = system_calls.FindFirstFileA((file.path + ".tarvex-new.*").c_str(), &found);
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

}  // namespace

AccountFileHandle* LockAccountFile(const std::string& name, int wait_milliseconds) {
  // Released on every way out but the one that hands it over.
  std::unique_ptr<AccountFileHandle, void (*)(AccountFileHandle*)> file(new AccountFileHandle,
                                                                        UnlockAccountFile);
  file->wait_milliseconds = wait_milliseconds;
  file->path = FullPath(name);
  FolderAndName split = SplitFolderPath(file->path);
  file->folder = std::move(split.Folder);
  file->base = std::move(split.Name);
  file->lock_path = file->path + ".lock";
  if (!RefuseWhatIsNoRegularFile(*file)) return nullptr;
  TakeLock(*file);
  // Under the lock, what another run of ours left here is a leftover.
  ClearLeftovers(*file);
  if (!OpenForReading(*file)) return nullptr;
  if (system_calls.GetFileType(file->file) != FILE_TYPE_DISK)
    EndWithRuntimeError("not a regular file:", file->path, 0);
  if (!system_calls.GetFileInformationByHandle(file->file, &file->status))
    Fail("cannot examine", file->path);
  // Planted after the first look: the handle is the link itself.
  if ((file->status.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    EndWithRuntimeError("cannot replace a linked file:", file->path, 0);
  file->existed = true;
  return file.release();
}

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

void BeginAccountFileReplacement(AccountFileHandle& file) {
  if (file.existed) {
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
  file.new_path =
      JoinFolderPath(file.folder, NewContentsName(file.base, system_calls.GetCurrentProcessId()));
  // Delete sharing lets the run-time error path remove it while it is open.
  file.new_file = system_calls.CreateFileA(
      file.new_path.c_str(), GENERIC_WRITE | WRITE_DAC | WRITE_OWNER, FILE_SHARE_DELETE, nullptr,
      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.new_file == INVALID_HANDLE_VALUE) Fail("cannot create", file.new_path);
  RegisterTemporaryFile(file.new_path);
  AccountFileHandle* const handle = &file;
  file.writer.emplace(
      [handle](std::string_view bytes) {
        if (const DWORD error = WriteAllToHandle(handle->new_file, bytes))
          EndWithRuntimeError("cannot write", handle->new_path, static_cast<int>(error));
      },
      [handle](std::uint64_t offset, char* buffer, std::size_t size) {
        return ReadAccountFile(*handle, offset, buffer, size);
      });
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

  // The file read must still be the one in place, unchanged. Asking for no
  // access at all is never refused by another program's sharing.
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
  if (!same) EndWithRuntimeError("changed by another program during the run:", file.path, 0);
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
