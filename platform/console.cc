// The tool's lines on standard output and standard error; the same on every
// system, written through each system's one writer (standard_streams.h).
#include "platform/console.h"

#include <string>

#include "platform/runtime_error.h"
#include "platform/standard_streams.h"

void WriteConsoleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  if (const int error = WriteToStandardStream(StandardStream::Output, line))
    EndWithRuntimeError("cannot write to", "standard output", error);
}

void WriteConsoleText(std::string_view text) {
  if (const int error = WriteToStandardStream(StandardStream::Output, text))
    EndWithRuntimeError("cannot write to", "standard output", error);
}

void WriteErrorLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).append("\n");
  WriteToStandardStream(StandardStream::Error, line);
}

void WriteErrorText(std::string_view text) { WriteToStandardStream(StandardStream::Error, text); }

bool ErrorIsTerminal() { return StandardErrorIsTerminal(); }
