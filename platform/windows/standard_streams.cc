// Standard output and error on Windows: the process's handles, written with
// WriteFile, so that no text mode doubles the CR of the tool's CR LF.
#include "platform/standard_streams.h"

#include <windows.h>

#include "platform/windows/system_calls.h"
#include "platform/windows/write_all.h"

int WriteToStandardStream(StandardStream stream, std::string_view text) {
  const DWORD which = stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  return static_cast<int>(WriteAllToHandle(system_calls.GetStdHandle(which), text));
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(system_calls.GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
