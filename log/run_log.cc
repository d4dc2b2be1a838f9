// The run log: an append-only record of the runs that ask for it, in a file
// beside the executable.
#include "log/run_log.h"

#include <string>

#include "log/log_text.h"
#include "platform/timestamp.h"
#include "platform/log_file.h"
#include "platform/parameters.h"
#include "platform/paths.h"
#include "run/run_state.h"

namespace {

constexpr std::string_view kSeparatorLine =
    "==============================================================================";

// Writes one line, control characters shown as "?", in one piece.
void WriteLogFileLine(std::string_view text) {
  std::string line = WithoutControlCharacters(text);
  line.append("\r\n");
  AppendToLogFile(*Run.LogFile, line);
}

}  // namespace

void OpenRunLog(std::string_view command_line) {
  Run.LogFile = OpenLogFile(ChangeExtension(ExecutablePath(), ".log"));
  WriteLogFileLine(kSeparatorLine);
  LogLine("Program executed.");
  // The one line without ": " after its timestamp.
  WriteLogFileLine(TimestampNow() + std::string(command_line));
}

void LogLine(std::string_view text) {
  if (Run.LogFile == nullptr) return;
  WriteLogFileLine(TimestampNow() + ": " + std::string(text));
}

void CloseRunLog() {
  CloseLogFile(Run.LogFile);
  Run.LogFile = nullptr;
}
