// The run log: an append-only record of the runs that ask for it, in a file
// beside the executable named after it with the extension ".log".
#pragma once

#include <string_view>

// Opens the log (creating it when missing, waiting while another run holds
// it) and writes the separator and the two header lines, the second showing
// command_line (the executable and the parameters as they are to be shown).
// The log is open from then on. A log that cannot be opened or written ends
// the process through the run-time error path.
void OpenRunLog(std::string_view command_line);

// When the log is open, writes timestamp + ": " + text as one line,
// control characters shown as "?". Otherwise does nothing.
void LogLine(std::string_view text);

// When the log is open, writes the line that names who ran the tool (see
// RunByText): the real user and, through sudo, its caller. Otherwise does
// nothing.
void LogRunUser();

// True between OpenRunLog and CloseRunLog.
bool RunLogIsOpen();

// Closes the log, letting other runs at it. Every line is already in the
// file.
void CloseRunLog();
