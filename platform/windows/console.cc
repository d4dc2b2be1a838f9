// Standard output on Windows: bytes written to the handle as they are, so
// that no text mode doubles the CR of the tool's CR LF.
#include "platform/console.h"

#include <windows.h>

#include <string>

#include "platform/runtime_error.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/write_all.h"

void WriteConsoleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  if (const DWORD error = WriteAllToHandle(system_calls.GetStdHandle(STD_OUTPUT_HANDLE), line))
    EndWithRuntimeError("cannot write to", "standard output", static_cast<int>(error));
}

void WriteErrorLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).append("\n");
  WriteAllToHandle(system_calls.GetStdHandle(STD_ERROR_HANDLE), line);
}
