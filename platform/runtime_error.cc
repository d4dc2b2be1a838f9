// The run-time error path's texts and its temporary file; the same on every
// system.
#include "platform/runtime_error.h"

#include <cstdio>

#include "platform/runtime_report.h"

namespace {

std::string temporary_file;

}  // namespace

std::string RuntimeErrorLine(std::uint32_t location) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %3d at %08X\r\n", kRuntimeErrorStatus,
                static_cast<unsigned>(location));
  return line;
}

std::string RuntimeErrorReason(std::string_view what, std::string_view file,
                               std::string_view reason) {
  std::string text = "tarvex: ";
  text.append(what);
  if (!file.empty()) text.append(" ").append(file);
  if (!reason.empty()) text.append(": ").append(reason);
  return text.append("\n");
}

std::string TakeTemporaryFile() {
  std::string file;
  file.swap(temporary_file);
  return file;
}

void RegisterTemporaryFile(const std::string& path) { temporary_file = path; }

void ForgetTemporaryFile() { temporary_file.clear(); }
