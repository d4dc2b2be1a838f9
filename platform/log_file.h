// The run log's file: opened at its end, held against other writers while
// open, written a line at a time.
#pragma once

#include <string>
#include <string_view>

struct LogFileHandle;

// How long OpenLogFile waits for another process to let go of the file.
inline constexpr int kLogFileWaitSeconds = 15;

// Opens the file for writing at its end, creating it when missing, and
// holds it against other writers until CloseLogFile. While another process
// holds it, waits for it, up to kLogFileWaitSeconds. When a byte 26 (Ctrl-Z)
// stands among the file's last 128 bytes, cuts the file at the first of
// them. Every failure, the wait running out included, ends the process
// through the run-time error path.
LogFileHandle* OpenLogFile(const std::string& path);

// Appends the bytes at the end of the file in one write. A failure ends the
// process through the run-time error path.
void AppendToLogFile(LogFileHandle& file, std::string_view bytes);

// Closes the file, letting go of it, and frees the handle. A failure ends
// the process through the run-time error path.
void CloseLogFile(LogFileHandle* file);
