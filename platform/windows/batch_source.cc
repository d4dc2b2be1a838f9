// Where a batch comes from, on Windows; every call through the system-call
// table.
#include "platform/batch_source.h"

#include <windows.h>
#include <aclapi.h>

#include "platform/windows/access_list.h"
#include "platform/secret_memory.h"
#include "platform/secret_text.h"
#include "platform/windows/system_calls.h"

namespace {

// Takes the system's message for the error and strips trailing newlines, carriage returns, spaces
// and periods, so "Access is denied.\r\n" becomes "Access is denied". When no message is found,
// FormatMessageA returns 0 and the reason becomes "error " followed by the number.
std::string SystemReason(DWORD error) {
  char text[512];
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     0, text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

// Appends chunks to bytes until a read returns nothing or the pipe's writing end closes; only
// those two endings return true. Any other failure returns false with reason set, and the bytes
// read before it stay in bytes.
bool ReadAll(HANDLE handle, std::string& bytes, std::string& reason) {
  char buffer[64 * 1024];
  bool read_whole = false;
  for (;;) {
    DWORD got = 0;
    if (!system_calls.ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      // The writing end of a pipe closed: the end of the input.
      read_whole = error == ERROR_BROKEN_PIPE;
      if (!read_whole) reason = SystemReason(error);
      break;
    }
    if (got == 0) {
      read_whole = true;
      break;
    }
    AppendWithoutCopiesLeft(bytes, std::string_view(buffer, got));
  }
  // The stack buffer held input bytes, so it is wiped on every way out of the loop.
  WipeSecret(buffer, sizeof buffer);
  return read_whole;
}

}  // namespace

bool ReadBatchFile(const std::string& name, std::string& bytes, std::string& reason) {
  const HANDLE file = system_calls.CreateFileA(
      name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = SystemReason(GetLastError());
    return false;
  }
  bool read_whole = false;
  // A pipe, console or other device is refused before anything is read from it.
  if (system_calls.GetFileType(file) != FILE_TYPE_DISK)
    reason = "not a regular file";
  else
    read_whole = ReadAll(file, bytes, reason);
  system_calls.CloseHandle(file);
  return read_whole;
}

bool ReadBatchInput(std::string& bytes, std::string& reason) {
  return ReadAll(system_calls.GetStdHandle(STD_INPUT_HANDLE), bytes, reason);
}

// What the file's access list lets others do; a file whose list cannot be
// read is not judged.
bool ReadableByOthers(const std::string& name) {
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (system_calls.GetNamedSecurityInfoA(name.c_str(), SE_FILE_OBJECT,
                                         OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                         &owner, nullptr, &list, nullptr,
                                         &descriptor) != ERROR_SUCCESS)
    return false;
  // A null list, which means no list at all, counts as readable by others. The owner and the list
  // point into the descriptor, so it is freed only after the check.
  const bool readable = AccessListLetsOthersRead(list, static_cast<const SID*>(owner));
  system_calls.LocalFree(descriptor);
  return readable;
}
