// Standard output and the end of the process.
#pragma once

#include <string_view>

// Writes text and CR LF to standard output, unbuffered. A console that cannot
// be written ends the process through the run-time error path.
void WriteConsoleLine(std::string_view text);

// Ends the process with the given exit status, removing any temporary file
// still registered (see runtime_error.h).
[[noreturn]] void EndProcess(int status);
