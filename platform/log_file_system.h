// What each system supplies to the run log's file (its log_file.cc), beneath
// the appending and closing that every system shares (platform/log_file.cc).
// For those files only.
#pragma once

#include <string>
#include <string_view>

struct LogFileHandle;

// Makes file the log this process holds open (for AppendToHeldLogFile) and
// returns it.
LogFileHandle* HoldLogFile(LogFileHandle* file);

// The name the file was opened by.
const std::string& LogFilePath(const LogFileHandle& file);

// Writes all the bytes at the end of the file. Returns 0, or the system's
// error number of the failure.
int WriteLogBytes(LogFileHandle& file, std::string_view bytes);

// Closes the file and frees the handle. Returns 0, or the system's error
// number of a failed close (the file is let go of all the same).
int ReleaseLogFile(LogFileHandle* file);
