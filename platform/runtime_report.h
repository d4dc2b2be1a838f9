// What every system's run-time error path shares: its two texts, and the
// temporary file it removes; and what each system supplies to it. For the
// implementations of runtime_error.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "Runtime error 217 at XXXXXXXX" and CR LF, the eight upper-case
// hexadecimal digits being location.
std::string RuntimeErrorLine(std::uint32_t location);

// "tarvex: <what> <file>: <reason>" and a line feed, the file and the
// system's reason left out when empty.
std::string RuntimeErrorReason(std::string_view what, std::string_view file,
                               std::string_view reason);

// The two lines the run log gets: stamp + ": " + the run-time error line,
// and stamp + ": " + what, file and reason as RuntimeErrorReason joins them
// (without "tarvex: "), each ending in CR LF, control characters shown as
// "?".
std::string RuntimeErrorLogLines(std::string_view stamp, std::uint32_t location,
                                 std::string_view what, std::string_view file,
                                 std::string_view reason);

// Writes the two lines into the log this process holds open, if any,
// stamped with the time now; ignores every failure.
void LogRuntimeError(std::uint32_t location, std::string_view what, std::string_view file,
                     std::string_view reason);

// The file RegisterTemporaryFile named, handed over once: empty after
// ForgetTemporaryFile or an earlier call.
std::string TakeTemporaryFile();

// Writes all of text on standard output or error, ignoring every failure.
void WriteStandardOutput(std::string_view text);
void WriteStandardError(std::string_view text);

// What each system supplies to the run-time error path (its
// runtime_error.cc); the order of the steps is shared.

// The offset of address from the load address of the image holding it, so
// that the same failure always prints the same digits.
std::uint32_t LocateInImage(const void* address);

// The system's text for error_number, on one line.
std::string SystemErrorText(int error_number);

// Removes path, ignoring every failure.
void RemoveFileQuietly(const std::string& path);

// Ends the process with status (a replaced ending may return).
void EndProcessNow(int status);
