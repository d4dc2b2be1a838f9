// What a replacement of the account file on Windows keeps of the old file:
// its attributes (hidden, system, not indexed; archive is set, as by any
// write), its owner and primary group, and its access control list,
// protected or inheriting as it was. The audit list, other data streams and
// the object ID are those of the new file.
#include <windows.h>

#include <aclapi.h>

#include "platform/runtime_error.h"
#include "platform/windows/account_file_handle.h"
#include "platform/windows/fail.h"
#include "platform/windows/system_calls.h"

namespace {

// The attributes a replacement takes over; the others describe how the file
// is stored, not what its users set. The archive attribute is set whatever
// the old file had, as any write sets it: the contents changed since the
// last backup.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The file's owner, group and access control list; false on a file system
// without security descriptors. Ends the process when they cannot be read.
bool GetSecurity(const AccountFileHandle& file, PSID& owner, PSID& group, PACL& dacl,
                 PSECURITY_DESCRIPTOR& descriptor) {
  const DWORD error = system_calls.GetSecurityInfo(
      file.file, SE_FILE_OBJECT,
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
      &group, &dacl, nullptr, &descriptor);
  // A file system without security descriptors has nothing to carry over.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return false;
  if (error != ERROR_SUCCESS)
    EndWithRuntimeError("cannot read the access rights of", file.path, static_cast<int>(error));
  return true;
}

}  // namespace

void ReadSecurity(const AccountFileHandle& file) {
  PSID owner = nullptr;
  PSID group = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurity(file, owner, group, dacl, descriptor)) system_calls.LocalFree(descriptor);
}

void CarryOver(AccountFileHandle& file) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = (file.status.dwFileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  if (!system_calls.SetFileInformationByHandle(file.new_file, FileBasicInfo, &basic, sizeof basic))
    Fail("cannot set the attributes of", file.new_path);

  PSID owner = nullptr;
  PSID group = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!GetSecurity(file, owner, group, dacl, descriptor)) return;
  DWORD error = ERROR_SUCCESS;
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
