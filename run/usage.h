// The usage text and the numbered error report: the run's one way out on a
// refused request.
#pragma once

#include <string_view>

// Exit statuses of the tool's own refusals.
inline constexpr int kExitUsage = 0;
inline constexpr int kExitNoAccountFile = 101;
inline constexpr int kExitNoUserName = 102;
inline constexpr int kExitUserExists = 103;
inline constexpr int kExitBadMode = 104;
inline constexpr int kExitBadCharacter = 105;
inline constexpr int kExitBadPassword = 106;
inline constexpr int kExitBadBatch = 107;

// Unless quiet: prints the usage text and, for a non-zero code, the error
// report. Closes the run log when it is open, then ends the process with the
// code as exit status. Never returns.
[[noreturn]] void UsageAndHalt(int code, std::string_view message);

// Writes the error block to the console and to the log. Called only by
// UsageAndHalt.
void ReportError(int code, std::string_view message);
