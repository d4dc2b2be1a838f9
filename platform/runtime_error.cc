// The run-time error path: its texts, its temporary file and the order of
// its steps; the same on every system.
#include "platform/runtime_error.h"

#include <cstdio>
#include <cstdlib>

#include "platform/log_file.h"
#include "platform/runtime_report.h"
#include "platform/standard_streams.h"
#include "platform/status_line.h"
#include "platform/terminal_text.h"
#include "platform/timestamp.h"

namespace {

// The one registered temporary file, or empty when there is none. RegisterTemporaryFile replaces
// it, and ForgetTemporaryFile and TakeTemporaryFile empty it.
std::string temporary_file;

}  // namespace

std::string RuntimeErrorLine(std::uint32_t location) {
  char line[64];
  // "%3d" pads the status to three places, and "%08X" gives eight upper-case digits with leading
  // zeros: 0x4a2f becomes "00004A2F". The whole line is 31 bytes, well within line.
  std::snprintf(line, sizeof line, "Runtime error %3d at %08X\r\n", kRuntimeErrorStatus,
                static_cast<unsigned>(location));
  return line;
}

namespace {

// what, then the file and the reason when given.
std::string Cause(std::string_view what, std::string_view file, std::string_view reason) {
  std::string text(what);
  // For example, "cannot write", "/srv/x" and "No space" give "cannot write /srv/x: No space". An
  // empty reason drops the colon too.
  if (!file.empty()) text.append(" ").append(file);
  if (!reason.empty()) text.append(": ").append(reason);
  return text;
}

}  // namespace

// Only file goes through Printable; what and reason are used as they are.
std::string RuntimeErrorReason(std::string_view what, std::string_view file,
                               std::string_view reason) {
  // A file's name may hold any byte, and this line may reach a terminal.
  return "tarvex: " + Cause(what, Printable(file), reason) + "\n";
}

std::string RuntimeErrorLogLines(std::string_view stamp, std::uint32_t location,
                                 std::string_view what, std::string_view file,
                                 std::string_view reason) {
  std::string error_line = RuntimeErrorLine(location);
  // The CR LF is dropped because the loop adds one to each line it builds.
  error_line.resize(error_line.size() - 2);  // its CR LF
  std::string lines;
  for (const std::string& text : {error_line, Cause(what, file, reason)}) {
    std::string line = std::string(stamp) + ": " + text;
    // A file name may hold anything; nothing logged may end a line early.
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32) c = '?';
    lines.append(line).append("\r\n");
  }
  return lines;
}

void LogRuntimeError(std::uint32_t location, std::string_view what, std::string_view file,
                     std::string_view reason) {
  // The stamp is taken from the clock at the moment of the failure.
  AppendToHeldLogFile(RuntimeErrorLogLines(TimestampNow(), location, what, file, reason));
}

std::string TakeTemporaryFile() {
  std::string file;
  // The swap hands the name over and leaves temporary_file empty, so a second call returns "".
  file.swap(temporary_file);
  return file;
}

void WriteStandardOutput(std::string_view text) {
  WriteToStandardStream(StandardStream::Output, text);
}

void WriteStandardError(std::string_view text) { WriteToStandardStream(StandardStream::Error, text); }

void RegisterTemporaryFile(const std::string& path) { temporary_file = path; }

void ForgetTemporaryFile() { temporary_file.clear(); }

namespace {

void RemoveTemporaryFile() {
  const std::string file = TakeTemporaryFile();
  if (!file.empty()) RemoveFileQuietly(file);
}

}  // namespace

namespace {

[[noreturn]] void EndAt(std::uint32_t location, std::string_view what, std::string_view shown,
                        std::string_view file, int error_number, std::string_view advice) {
  // Error number 0 gives no reason, which leaves both the reason and its colon out of standard
  // error and the log.
  const std::string system_reason = error_number != 0 ? SystemErrorText(error_number) : "";
  std::string reason = RuntimeErrorReason(shown, file, system_reason);
  // The advice goes only to standard error; the log below gets what, file and the system's reason.
  if (!advice.empty()) reason.append("tarvex: ").append(advice).append("\n");
  // The file is removed before any text is written. The status line is cleared next, so the lines
  // that follow start at the beginning of a line.
  RemoveTemporaryFile();
  // Nothing more can be done when these fail too.
  if (const std::string clearing = TakeStatusLineClearing(); !clearing.empty())
    WriteStandardError(clearing);
  // The error line goes to standard output, while the reason and the advice go to standard error.
  WriteStandardOutput(RuntimeErrorLine(location));
  WriteStandardError(reason);
  // The log gets what, not shown, and the raw file name, whose control bytes RuntimeErrorLogLines
  // turns into "?".
  LogRuntimeError(location, what, file, system_reason);
  EndProcessNow(kRuntimeErrorStatus);
  std::abort();  // a replacement of the ending that returned
}

}  // namespace

[[gnu::noinline]] void EndWithRuntimeError(std::string_view what, std::string_view file,
                                           int error_number) {
  // noinline keeps this function a frame of its own. That makes __builtin_return_address(0) a call
  // site in the tool, which LocateInImage turns into an offset in the image.
  EndAt(LocateInImage(__builtin_return_address(0)), what, what, file, error_number, "");
}

[[gnu::noinline]] void EndWithRuntimeError(std::string_view what, std::string_view file,
                                           int error_number, std::string_view advice) {
  EndAt(LocateInImage(__builtin_return_address(0)), what, what, file, error_number, advice);
}

[[gnu::noinline]] void EndWithRuntimeErrorShown(std::string_view what, std::string_view shown,
                                                std::string_view file, std::string_view advice) {
  EndAt(LocateInImage(__builtin_return_address(0)), what, shown, file, 0, advice);
}

void EndProcess(int status) {
  // A normal ending also removes the registered temporary file but writes no text.
  RemoveTemporaryFile();
  EndProcessNow(status);
  std::abort();
}
