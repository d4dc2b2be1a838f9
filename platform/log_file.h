// The run log's file: opened at its end, held against other writers while
// open, written a line at a time.
#pragma once

#include <string>
#include <string_view>

#include "platform/lock_wait.h"

struct LogFileHandle;

// Opens the file for writing at its end, creating it when missing, and
// holds it against other writers until CloseLogFile. While another process
// holds it, waits for it, up to wait_milliseconds. A link is followed; what
// the name stands for must be a regular file: anything else (a FIFO, a
// device) is refused without waiting on it. When a byte 26 (Ctrl-Z)
// stands among the file's last 128 bytes, cuts the file at the first of
// them. Every failure, the wait running out and a name that is no regular
// file included, ends the process through the run-time error path.
LogFileHandle* OpenLogFile(const std::string& path,
                           int wait_milliseconds = kLockWaitMilliseconds);

// Appends the bytes at the end of the file in one write. A failure ends the
// process through the run-time error path.
void AppendToLogFile(LogFileHandle& file, std::string_view bytes);

// Appends the bytes to the log file this process holds open (between
// OpenLogFile and CloseLogFile), in one write; does nothing when none is
// open. Every failure is ignored: for the run-time error path, which must
// not fail again.
void AppendToHeldLogFile(std::string_view bytes);

// Closes the file, letting go of it, and frees the handle. A failure ends
// the process through the run-time error path.
void CloseLogFile(LogFileHandle* file);
