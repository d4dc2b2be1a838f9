// How the process ends: normally, with the status the tool chose, or through
// the run-time error path when the platform fails underneath the tool.
#pragma once

#include <string>
#include <string_view>

// Ends the process with the given exit status, removing any temporary file
// still registered (see RegisterTemporaryFile).
[[noreturn]] void EndProcess(int status);

// Exit status of every platform failure.
inline constexpr int kRuntimeErrorStatus = 217;

// Prints "Runtime error 217 at XXXXXXXX" on standard output, where the eight
// hexadecimal digits locate the caller in the executable; also writes
// "tarvex: <what> <file>: <reason>" on standard error, quiet mode or not, the
// reason being the system's text for error_number (left out when it is 0).
// When the run log is open, appends both to it, stamped as its other lines
// (a log that cannot be written any more is left as it is).
// Removes the registered temporary file, then ends the process with 217.
// Never calls back into the tool.
[[noreturn]] void EndWithRuntimeError(std::string_view what, std::string_view file,
                               int error_number);

// The same, and then, when advice is not empty, "tarvex: <advice>" on
// standard error (only there): what the user can do about the failure.
[[noreturn]] void EndWithRuntimeError(std::string_view what, std::string_view file,
                                      int error_number, std::string_view advice);

// The same, standard error giving shown in place of what: words that name
// more than the log's line, which keeps what.
[[noreturn]] void EndWithRuntimeErrorShown(std::string_view what, std::string_view shown,
                                           std::string_view file, std::string_view advice);

// A file that must not outlive the process: removed when the process ends
// through EndProcess or EndWithRuntimeError before ForgetTemporaryFile is called.
// One file at a time: registering another replaces the first.
void RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile();
