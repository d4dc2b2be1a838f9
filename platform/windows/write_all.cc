// Writing a whole buffer to a file handle, for the Windows bindings.
#include "platform/windows/write_all.h"

#include <algorithm>

#include "platform/windows/system_calls.h"

DWORD WriteAllToHandle(HANDLE handle, std::string_view text) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  while (!text.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    DWORD written = 0;
    if (!system_calls.WriteFile(handle, text.data(), piece, &written, nullptr))
      return GetLastError();
    // A pipe whose reader has gone can report success writing nothing.
    if (written == 0) return ERROR_NO_DATA;
    text.remove_prefix(written);
  }
  return 0;
}
