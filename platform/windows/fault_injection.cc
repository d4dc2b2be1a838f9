// The test seam on Windows: the table's entries replaced by counting ones.
#include "platform/fault_injection_bookkeeping.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "platform/windows/system_calls.h"

namespace {

// CreateFileA records each handle it opens here, and CloseHandle reports each close. The last
// entry hands this record a function that closes handles through the original table, so those
// closes are never counted.
OpenFiles<HANDLE> files;  // opened through the table

// Stand-ins for standard output and error, whose writes the seam keeps.
const HANDLE kOutput = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7e01));
// GetStdHandle returns these two values, and WriteFile checks for them before anything else.
// Writes to standard output and error are therefore kept, never counted, and never made to fail.
const HANDLE kErrors = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7e02));

// Counts the call; true when it is the one to fail (the last error then set).
bool Fails(const char* name) {
  // Counting happens before the real call, so a call chosen to fail never reaches the system. The
  // last error is set so that code reading GetLastError, such as Fail, gets a reason.
  if (!CountCallThatFails(name)) return false;
  SetLastError(ERROR_IO_DEVICE);
  return true;
}

// Entries call through this table, not through system_calls, so a counted call never comes back
// into the counting table. RestoreSystemCalls copies it back.
const WindowsCalls& original = OriginalWindowsCalls();

// The table is initialised by position, so its entries must stay in the order of WindowsCalls'
// members. Each entry returns its own call's failure value. GetCurrentProcessId and GetStdHandle
// are never counted.
const WindowsCalls kCounting = {
    [](LPCSTR name, DWORD size, LPSTR path, LPSTR* base) -> DWORD {
      return Fails("GetFullPathNameA") ? 0 : original.GetFullPathNameA(name, size, path, base);
    },
    [](LPCSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security, DWORD disposition,
       DWORD flags, HANDLE model) {
      // A failed open is not recorded in files.
      if (Fails("CreateFileA")) return INVALID_HANDLE_VALUE;
      const HANDLE file =
          original.CreateFileA(name, access, sharing, security, disposition, flags, model);
      if (file != INVALID_HANDLE_VALUE) {
        files.Opened(file);
      }
      return file;
    },
    [](LPCSTR name) -> DWORD {
      return Fails("GetFileAttributesA") ? INVALID_FILE_ATTRIBUTES
                                         : original.GetFileAttributesA(name);
    },
    [](HANDLE file) -> DWORD {
      return Fails("GetFileType") ? FILE_TYPE_UNKNOWN : original.GetFileType(file);
    },
    [](HANDLE file, LPBY_HANDLE_FILE_INFORMATION status) -> BOOL {
      if (Fails("GetFileInformationByHandle")) return FALSE;
      const BOOL result = original.GetFileInformationByHandle(file, status);
      // The shift makes the checks that compare a file's status see a changed write time. File
      // times count 100 ns steps, so a second is 10,000,000 steps. The time is added as one 64-bit
      // number so that a carry out of the low half reaches the high half: a low half of 0xFFFFFFFF
      // plus one step gives low 0 and high plus one.
      if (result && ModificationTimeShift() != TimeShift::None) {
        ULARGE_INTEGER time;
        time.LowPart = status->ftLastWriteTime.dwLowDateTime;
        time.HighPart = status->ftLastWriteTime.dwHighDateTime;
        // One second or one step, in 100 ns.
        time.QuadPart += ModificationTimeShift() == TimeShift::Second ? 10'000'000u : 1u;
        status->ftLastWriteTime.dwLowDateTime = time.LowPart;
        status->ftLastWriteTime.dwHighDateTime = time.HighPart;
      }
      return result;
    },
    [](HANDLE handle) -> BOOL {
      // When files claims the handle, the close is reported as done without being counted or
      // reaching the system.
      if (files.ForgetClosedAtEnd(handle)) return TRUE;
      // A close that fails has let go of the handle all the same.
      const bool fails = Fails("CloseHandle");
      // The handle is recorded as closed and really closed even when this call is the one chosen
      // to fail. The error is set again after the real close, which may have changed it.
      files.Closed(handle);
      const BOOL result = original.CloseHandle(handle);
      if (!fails) return result;
      SetLastError(ERROR_IO_DEVICE);
      return FALSE;
    },
    [](HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high, LPOVERLAPPED at) -> BOOL {
      return Fails("LockFileEx") ? FALSE
                                 : original.LockFileEx(file, flags, reserved, low, high, at);
    },
    [](HANDLE file, DWORD reserved, DWORD low, DWORD high, LPOVERLAPPED at) -> BOOL {
      if (files.ClosedAtEnd(file)) return TRUE;  // let go at the end
      return Fails("UnlockFileEx") ? FALSE : original.UnlockFileEx(file, reserved, low, high, at);
    },
    [](LPCSTR pattern, LPWIN32_FIND_DATAA found) {
      return Fails("FindFirstFileA") ? INVALID_HANDLE_VALUE
                                     : original.FindFirstFileA(pattern, found);
    },
    [](HANDLE search, LPWIN32_FIND_DATAA found) -> BOOL {
      return Fails("FindNextFileA") ? FALSE : original.FindNextFileA(search, found);
    },
    [](HANDLE search) -> BOOL {
      // A FindClose that fails has let go of the search all the same.
      const bool fails = Fails("FindClose");
      // The search is really closed even when the failure is injected, and the error is set
      // afterwards so the real call cannot overwrite it.
      const BOOL result = original.FindClose(search);
      if (!fails) return result;
      SetLastError(ERROR_IO_DEVICE);
      return FALSE;
    },
    [](DWORD access, BOOL inherit, DWORD process) -> HANDLE {
      // OpenProcess signals failure with nullptr, not INVALID_HANDLE_VALUE.
      return Fails("OpenProcess") ? nullptr : original.OpenProcess(access, inherit, process);
    },
    [](HANDLE object, DWORD milliseconds) -> DWORD {
      return Fails("WaitForSingleObject") ? WAIT_FAILED
                                          : original.WaitForSingleObject(object, milliseconds);
    },
    original.GetCurrentProcessId,
    [](LPCSTR name) -> BOOL { return Fails("DeleteFileA") ? FALSE : original.DeleteFileA(name); },
    [](HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED at) -> BOOL {
      return Fails("ReadFile") ? FALSE : original.ReadFile(file, buffer, size, got, at);
    },
    [](HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED at) -> BOOL {
      if (file == kOutput || file == kErrors) {
        const std::string_view text(static_cast<const char*>(buffer), size);
        // Every byte is reported written in one call.
        file == kOutput ? KeepOutput(text) : KeepErrors(text);
        *written = size;
        return TRUE;
      }
      return Fails("WriteFile") ? FALSE : original.WriteFile(file, buffer, size, written, at);
    },
    [](HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size) -> BOOL {
      return Fails("SetFileInformationByHandle")
                 ? FALSE
                 : original.SetFileInformationByHandle(file, kind, information, size);
    },
    [](HANDLE object, SE_OBJECT_TYPE type, SECURITY_INFORMATION which, PSID* owner, PSID* group,
       PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor) -> DWORD {
      // The security calls return an error code rather than setting the last error, so the
      // injected failure is returned directly.
      return Fails("GetSecurityInfo") ? ERROR_IO_DEVICE
                                      : original.GetSecurityInfo(object, type, which, owner, group,
                                                                 dacl, sacl, descriptor);
    },
    [](PSECURITY_DESCRIPTOR descriptor, PSECURITY_DESCRIPTOR_CONTROL control,
       LPDWORD revision) -> BOOL {
      return Fails("GetSecurityDescriptorControl")
                 ? FALSE
                 : original.GetSecurityDescriptorControl(descriptor, control, revision);
    },
    [](HANDLE object, SE_OBJECT_TYPE type, SECURITY_INFORMATION which, PSID owner, PSID group,
       PACL dacl, PACL sacl) -> DWORD {
      return Fails("SetSecurityInfo")
                 ? ERROR_IO_DEVICE
                 : original.SetSecurityInfo(object, type, which, owner, group, dacl, sacl);
    },
    [](LPCSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION which, PSID* owner, PSID* group,
       PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor) -> DWORD {
      return Fails("GetNamedSecurityInfoA")
                 ? ERROR_IO_DEVICE
                 : original.GetNamedSecurityInfoA(name, type, which, owner, group, dacl, sacl,
                                                  descriptor);
    },
    [](HLOCAL memory) -> HLOCAL {
      // LocalFree signals failure by handing back the memory it was given.
      return Fails("LocalFree") ? memory : original.LocalFree(memory);
    },
    [](HANDLE file) -> BOOL {
      return Fails("FlushFileBuffers") ? FALSE : original.FlushFileBuffers(file);
    },
    [](LPCSTR from, LPCSTR to, DWORD flags) -> BOOL {
      return Fails("MoveFileExA") ? FALSE : original.MoveFileExA(from, to, flags);
    },
    [](HANDLE file, PLARGE_INTEGER size) -> BOOL {
      return Fails("GetFileSizeEx") ? FALSE : original.GetFileSizeEx(file, size);
    },
    [](HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position, DWORD from) -> BOOL {
      return Fails("SetFilePointerEx") ? FALSE
                                       : original.SetFilePointerEx(file, distance, position, from);
    },
    [](HANDLE file) -> BOOL { return Fails("SetEndOfFile") ? FALSE : original.SetEndOfFile(file); },
    [](DWORD which) -> HANDLE {
      if (which == STD_OUTPUT_HANDLE) return kOutput;
      if (which == STD_ERROR_HANDLE) return kErrors;
      return original.GetStdHandle(which);
    },
    // What the system does at a process end, then the exception.
    [](int status) {
      // This entry counts nothing. files gets the exit status, and any handle it closes is closed
      // through the original table.
      files.EndProcess(status, [](HANDLE file) { original.CloseHandle(file); });
    },
};

}  // namespace

// The record of open handles is emptied before the table is swapped in, so each install starts
// with no handles recorded.
void InstallCountingCalls() {
  files = {};
  system_calls = kCounting;
}

void RestoreSystemCalls() { system_calls = original; }
