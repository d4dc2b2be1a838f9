// What the launcher's test starts: writes its raw command line to standard
// output byte for byte, copies standard input to standard error, and exits
// with the status in the environment variable ECHO_EXIT_STATUS (0 without).
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

void WriteAll(HANDLE handle, const char* bytes, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes, size, &written, nullptr) || written == 0) return;
    bytes += written;
    size -= written;
  }
}

}  // namespace

int main() {
  const char* command_line = GetCommandLineA();
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), command_line,
           static_cast<DWORD>(std::strlen(command_line)));
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) &&
         got > 0)
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), buffer, got);
  const char* status = std::getenv("ECHO_EXIT_STATUS");
  return status == nullptr ? 0 : std::atoi(status);
}
