// What the run-time error path asks of Windows: locating the failure in the
// image, the system's error texts, writing and ending.
#include <windows.h>

#include <cstdint>

#include "platform/runtime_report.h"
#include "platform/windows/system_calls.h"

// Returns the address's offset from the base of the module that holds it; when no module holds it,
// the base stays 0 and the address itself comes back, cut to 32 bits.
std::uint32_t LocateInImage(const void* address) {
  HMODULE module = nullptr;
  std::uintptr_t base = 0;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(address), &module))
    base = reinterpret_cast<std::uintptr_t>(module);
  // For example, an address 0x45678 bytes past its module's base gives 0x45678.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base);
}

std::string SystemErrorText(int error_number) {
  const DWORD error = static_cast<DWORD>(error_number);
  char text[512];
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, error, 0, text, sizeof text, nullptr);
  // The width mask turns the text's line breaks into spaces, so only trailing blanks and line ends
  // are trimmed here.
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\r' ||
                        text[length - 1] == '\n'))
    --length;
  // A code the system has no text for gets "system error " and its number.
  if (length == 0) return "system error " + std::to_string(error);
  return std::string(text, length);
}

void RemoveFileQuietly(const std::string& path) { system_calls.DeleteFileA(path.c_str()); }

void EndProcessNow(int status) { system_calls.exit(status); }
