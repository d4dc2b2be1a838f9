// Standard output and standard error as the system holds them: the one
// place where each system writes to them. The console (console.h), the
// run-time error path and the status line all write through here.
#pragma once

#include <string_view>

enum class StandardStream { Output, Error };

// Writes all of text to the stream as bytes (no text mode), riding through
// short writes. Returns 0, or the system's error number of the failure.
int WriteToStandardStream(StandardStream stream, std::string_view text);

// True when standard error is a terminal (on Windows: a console).
bool StandardErrorIsTerminal();
