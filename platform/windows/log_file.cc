// The run log's file on Windows: opened with read sharing only, so that other
// runs cannot open it for writing while this one holds it and readers still
// can; every line is written at the end.
#include "platform/log_file.h"

#include <windows.h>

#include <optional>

#include "platform/end_of_file_mark.h"
#include "platform/lock_wait.h"
#include "platform/log_file_system.h"
#include "platform/runtime_error.h"
#include "platform/windows/fail.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/write_all.h"

struct LogFileHandle {
  HANDLE File = INVALID_HANDLE_VALUE;
  std::string Path;
};

namespace {

void MoveTo(HANDLE file, LONGLONG offset, DWORD from, const std::string& path) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  if (!system_calls.SetFilePointerEx(file, distance, nullptr, from)) Fail("cannot seek in", path);
}

// Cuts the file at its end-of-file mark, if any, and leaves the file
// position at the end.
void CutAtEndOfFileMark(HANDLE file, const std::string& path) {
  LARGE_INTEGER size;
  if (!system_calls.GetFileSizeEx(file, &size)) Fail("cannot examine", path);
  const std::optional<std::uint64_t> mark = EndOfFileMarkAt(
      static_cast<std::uint64_t>(size.QuadPart),
      [file, &path](std::uint64_t offset, char* buffer, std::size_t want) {
        MoveTo(file, static_cast<LONGLONG>(offset), FILE_BEGIN, path);
        DWORD got = 0;
        if (!system_calls.ReadFile(file, buffer, static_cast<DWORD>(want), &got, nullptr))
          Fail("cannot read", path);
        return static_cast<std::size_t>(got);
      });
  if (mark) {
    MoveTo(file, static_cast<LONGLONG>(*mark), FILE_BEGIN, path);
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
    EndWithRuntimeError("not a regular file:", path, 0);
  CutAtEndOfFileMark(file, path);
  return HoldLogFile(new LogFileHandle{file, path});
}

const std::string& LogFilePath(const LogFileHandle& file) { return file.Path; }

int WriteLogBytes(LogFileHandle& file, std::string_view bytes) {
  return static_cast<int>(WriteAllToHandle(file.File, bytes));
}

int ReleaseLogFile(LogFileHandle* file) {
  const HANDLE handle = file->File;
  delete file;
  return system_calls.CloseHandle(handle) ? 0 : static_cast<int>(GetLastError());
}
