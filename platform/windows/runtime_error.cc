// The run-time error path and process end on Windows.
#include "platform/runtime_error.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "platform/runtime_report.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/write_all.h"

namespace {

void RemoveTemporaryFile() {
  const std::string file = TakeTemporaryFile();
  if (!file.empty()) system_calls.DeleteFileA(file.c_str());
}

// The failing call's place in the executable: its offset from the module's
// load address, so that the same failure always prints the same digits.
std::uint32_t LocateInImage(const void* address) {
  HMODULE module = nullptr;
  std::uintptr_t base = 0;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(address), &module))
    base = reinterpret_cast<std::uintptr_t>(module);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base);
}

// The system's text for an error code, on one line.
std::string SystemText(DWORD error) {
  char text[512];
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\r' ||
                        text[length - 1] == '\n'))
    --length;
  if (length == 0) return "system error " + std::to_string(error);
  return std::string(text, length);
}

}  // namespace

[[gnu::noinline]] void RuntimeError(std::string_view what, std::string_view file,
                                    int error_number) {
  const std::uint32_t location = LocateInImage(__builtin_return_address(0));
  const std::string system_reason =
      error_number != 0 ? SystemText(static_cast<DWORD>(error_number)) : "";
  const std::string reason = RuntimeErrorReason(what, file, system_reason);
  RemoveTemporaryFile();
  // Nothing more can be done when these fail too.
  WriteAllToHandle(system_calls.GetStdHandle(STD_OUTPUT_HANDLE), RuntimeErrorLine(location));
  WriteAllToHandle(system_calls.GetStdHandle(STD_ERROR_HANDLE), reason);
  LogRuntimeError(location, what, file, system_reason);
  system_calls.exit(kRuntimeErrorStatus);
  std::abort();  // a replacement of the ending that returned
}

void EndProcess(int status) {
  RemoveTemporaryFile();
  system_calls.exit(status);
  std::abort();
}
