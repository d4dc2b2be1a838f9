// Standard output and error on Windows: the process's handles, written with
// WriteFile, so that no text mode doubles the CR of the tool's CR LF.
#include "platform/standard_streams.h"

#include <windows.h>

#include "platform/windows/system_calls.h"
#include "platform/windows/write_all.h"

namespace {

// Older consoles refuse one write of much more than 64 KiB (the console's
// own buffer): a large text goes to a console in pieces of this size, to a
// file or a pipe whole.
constexpr std::size_t kConsolePiece = 32 * 1024;

}  // namespace

int WriteToStandardStream(StandardStream stream, std::string_view text) {
  const DWORD which = stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  const HANDLE handle = system_calls.GetStdHandle(which);
  DWORD mode = 0;
  if (text.size() <= kConsolePiece || GetConsoleMode(handle, &mode) == 0)
    return static_cast<int>(WriteAllToHandle(handle, text));
  for (std::size_t at = 0; at < text.size(); at += kConsolePiece)
    if (const DWORD error = WriteAllToHandle(handle, text.substr(at, kConsolePiece)))
      return static_cast<int>(error);
  return 0;
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(system_calls.GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
