// Appending to the run log and closing it; the same on every system, over
// each system's writes (platform/log_file_system.h).
#include "platform/log_file.h"

#include "platform/log_file_system.h"
#include "platform/runtime_error.h"

namespace {

// The log this process holds open, for AppendToHeldLogFile.
LogFileHandle* held_log = nullptr;

}  // namespace

LogFileHandle* HoldLogFile(LogFileHandle* file) {
  held_log = file;
  return file;
}

void AppendToLogFile(LogFileHandle& file, std::string_view bytes) {
  if (const int error = WriteLogBytes(file, bytes))
    EndWithRuntimeError("cannot write to", LogFilePath(file), error);
}

void AppendToHeldLogFile(std::string_view bytes) {
  if (held_log != nullptr) WriteLogBytes(*held_log, bytes);
}

void CloseLogFile(LogFileHandle* file) {
  if (file == nullptr) return;
  if (file == held_log) held_log = nullptr;
  const std::string path = LogFilePath(*file);
  if (const int error = ReleaseLogFile(file)) EndWithRuntimeError("cannot close", path, error);
}
