// The run log: an append-only record of the runs that ask for it, in a file
// beside the executable.
#pragma once

#include <string_view>

// Opens the log (creating it when missing) and writes the separator and the
// two header lines; marks the log open. A log that cannot be opened or
// written ends the process through the run-time error path.
void OpenRunLog();

// When the log is open, writes timestamp + ": " + text as one line.
void LogLine(std::string_view text);

// Writes out what is pending, closes the log and clears Run.LogSwitch.
void CloseRunLog();
