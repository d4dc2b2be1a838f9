// Standard output.
#pragma once

#include <string_view>

// Writes text and CR LF to standard output, unbuffered. A console that cannot
// be written ends the process through the run-time error path.
void WriteConsoleLine(std::string_view text);

