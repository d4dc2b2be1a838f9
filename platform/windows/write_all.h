// Writing a whole buffer to a file handle, for the Windows bindings.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Writes all of text to handle, riding through short writes. Returns 0, or
// the GetLastError code of the failure.
DWORD WriteAllToHandle(HANDLE handle, std::string_view text);
