// The tool's lines on standard output and standard error.
#pragma once

#include <string_view>

// Writes text and CR LF to standard output, unbuffered. A console that cannot
// be written ends the process through the run-time error path.
void WriteConsoleLine(std::string_view text);

// Writes text to standard output as it is, unbuffered: a caller that writes
// much gathers it into large pieces. A console that cannot be written ends
// the process through the run-time error path.
void WriteConsoleText(std::string_view text);

// Writes text and a line break to standard error, unbuffered, for a
// diagnostic that is not part of the tool's output. A standard error that
// cannot be written is ignored: a diagnostic never fails a run.
void WriteErrorLine(std::string_view text);

// Writes text to standard error as it is, with no line break (a line that
// is rewritten in place). Failures are ignored.
void WriteErrorText(std::string_view text);

// True when standard error is a terminal.
bool ErrorIsTerminal();
