// The table of the system's calls, filled with the system's own.
#include "platform/windows/system_calls.h"

#include <cstdlib>

namespace {

// Filled by position, so the entries must follow WindowsCalls member order; the last one is a
// captureless lambda, which converts to the plain exit pointer.
const WindowsCalls kOriginal = {
    ::GetFullPathNameA,
    ::CreateFileA,
    ::GetFileAttributesA,
    ::GetFileType,
    ::GetFileInformationByHandle,
    ::CloseHandle,
    ::LockFileEx,
    ::UnlockFileEx,
    ::FindFirstFileA,
    ::FindNextFileA,
    ::FindClose,
    ::OpenProcess,
    ::WaitForSingleObject,
    ::GetCurrentProcessId,
    ::DeleteFileA,
    ::ReadFile,
    ::WriteFile,
    ::SetFileInformationByHandle,
    ::GetSecurityInfo,
    ::GetSecurityDescriptorControl,
    ::SetSecurityInfo,
    ::GetNamedSecurityInfoA,
    ::LocalFree,
    ::FlushFileBuffers,
    ::MoveFileExA,
    ::GetFileSizeEx,
    ::SetFilePointerEx,
    ::SetEndOfFile,
    ::GetStdHandle,
    [](int status) { std::exit(status); },
};

}  // namespace

// A copy that tests overwrite entry by entry; assigning OriginalWindowsCalls() back restores every
// call.
WindowsCalls system_calls = kOriginal;

const WindowsCalls& OriginalWindowsCalls() { return kOriginal; }
