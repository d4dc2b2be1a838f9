// The run log: an append-only record of the runs that ask for it, in a file
// beside the executable.
#include "log/run_log.h"

#include <string>

#include "log/log_text.h"
#include "platform/timestamp.h"
#include "platform/log_file.h"
#include "platform/parameters.h"
#include "platform/paths.h"
#include "platform/run_user.h"

namespace {

// The log this run holds open, from OpenRunLog until CloseRunLog.
LogFileHandle* open_log = nullptr;

constexpr std::string_view kSeparatorLine =
    "==============================================================================";

// Writes one line, control characters shown as "?", in one piece.
void WriteLogFileLine(std::string_view text) {
  std::string line = WithoutControlCharacters(text);
  line.append("\r\n");
  AppendToLogFile(*open_log, line);
}

}  // namespace

void OpenRunLog(std::string_view command_line) {
  open_log = OpenLogFile(ChangeExtension(ExecutablePath(), ".log"));
  WriteLogFileLine(kSeparatorLine);
  LogLine("Program executed.");
  // The one line without ": " after its timestamp.
  WriteLogFileLine(TimestampNow() + std::string(command_line));
}

void LogLine(std::string_view text) {
  if (open_log == nullptr) return;
  WriteLogFileLine(TimestampNow() + ": " + std::string(text));
}

void LogRunUser() {
  if (open_log == nullptr) return;
  const RunUser user = CurrentRunUser();
  LogLine(RunByText(user.name, user.sudo_caller));
}

bool RunLogIsOpen() { return open_log != nullptr; }

void CloseRunLog() {
  CloseLogFile(open_log);
  open_log = nullptr;
}
