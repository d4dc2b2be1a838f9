// The run log's file on Windows: opened with read sharing only, so that other
// runs cannot open it for writing while this one holds it and readers still
// can; every line is written at the end.
#include "platform/log_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/lock_wait.h"
#include "platform/runtime_error.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/write_all.h"

struct LogFileHandle {
  HANDLE File = INVALID_HANDLE_VALUE;
  std::string Path;
};

namespace {

constexpr char kEndOfFileMark = 26;
constexpr LONGLONG kMarkWindow = 128;

[[noreturn]] void Fail(std::string_view what, const std::string& path) {
  RuntimeError(what, path, static_cast<int>(GetLastError()));
}

void MoveTo(HANDLE file, LONGLONG offset, DWORD from, const std::string& path) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  if (!system_calls.SetFilePointerEx(file, distance, nullptr, from)) Fail("cannot seek in", path);
}

// Cuts the file at the first byte 26 among its last 128 bytes, if any, and
// leaves the file position at the end.
void CutAtEndOfFileMark(HANDLE file, const std::string& path) {
  LARGE_INTEGER size;
  if (!system_calls.GetFileSizeEx(file, &size)) Fail("cannot examine", path);
  const LONGLONG start = std::max<LONGLONG>(size.QuadPart - kMarkWindow, 0);
  char tail[kMarkWindow];
  DWORD have = 0;
  MoveTo(file, start, FILE_BEGIN, path);
  while (have < static_cast<DWORD>(size.QuadPart - start)) {
    DWORD got = 0;
    if (!system_calls.ReadFile(file, tail + have, static_cast<DWORD>(sizeof tail) - have, &got,
                               nullptr))
      Fail("cannot read", path);
    if (got == 0) break;
    have += got;
  }
  const char* mark = std::find(tail, tail + have, kEndOfFileMark);
  if (mark != tail + have) {
    MoveTo(file, start + (mark - tail), FILE_BEGIN, path);
    if (!system_calls.SetEndOfFile(file)) Fail("cannot cut", path);
  }
  MoveTo(file, 0, FILE_END, path);
}

}  // namespace

LogFileHandle* OpenLogFile(const std::string& path, int wait_milliseconds) {
  HANDLE file = INVALID_HANDLE_VALUE;
  WaitForLock([&](LockHolder& holder) {
    holder = {path, false, {}};
    file = system_calls.CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return true;
    // Another run, or another program, has it open for writing.
    if (GetLastError() == ERROR_SHARING_VIOLATION) return false;
    Fail("cannot open", path);
  }, wait_milliseconds);
  if (system_calls.GetFileType(file) != FILE_TYPE_DISK)
    RuntimeError("not a regular file:", path, 0);
  CutAtEndOfFileMark(file, path);
  return new LogFileHandle{file, path};
}

void AppendToLogFile(LogFileHandle& file, std::string_view bytes) {
  if (const DWORD error = WriteAllToHandle(file.File, bytes))
    RuntimeError("cannot write to", file.Path, static_cast<int>(error));
}

void CloseLogFile(LogFileHandle* file) {
  if (file == nullptr) return;
  const HANDLE handle = file->File;
  const std::string path = std::move(file->Path);
  delete file;
  if (!system_calls.CloseHandle(handle)) Fail("cannot close", path);
}
