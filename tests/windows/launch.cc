// Starts a program with an exact raw command line and ends with its exit
// code, for running the tool under wine from Linux:
//   launch.exe PROGRAM HEX
// PROGRAM is the program's path. HEX is the program's whole command line,
// parameter 0 included, two hexadecimal digits per byte: wine rebuilds the
// command line of a program started from Linux out of its argv, quoting and
// escaping as it sees fit, but leaves a word of hexadecimal digits alone.
// (An empty command line is the one that does not arrive as given: wine
// puts the program's quoted path in its place.)
// The program gets this launcher's standard handles. Exit status 125 for bad
// parameters, 126 when the program cannot be started (127 when it is not
// found), each with the reason on standard error.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Decode(const char* hex, std::string& bytes) {
  const std::size_t size = std::strlen(hex);
  if (size % 2 != 0) return false;
  for (std::size_t i = 0; i < size; i += 2) {
    const int high = Digit(hex[i]);
    const int low = Digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// The child inherits only handles marked inheritable.
HANDLE Inheritable(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command_line;
  if (argc != 3 || !Decode(argv[2], command_line)) {
    std::fputs("usage: launch.exe PROGRAM HEX-OF-THE-WHOLE-COMMAND-LINE\n", stderr);
    return 125;
  }
  if (command_line.find('\0') != std::string::npos) {
    std::fputs("launch.exe: a command line cannot hold a NUL byte\n", stderr);
    return 125;
  }

  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(STD_INPUT_HANDLE);
  startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
  startup.hStdError = Inheritable(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  std::memset(&process, 0, sizeof process);
  // CreateProcessA may write into the command line it is given.
  if (!CreateProcessA(argv[1], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "launch.exe: cannot start %s: error %lu\n", argv[1],
                 static_cast<unsigned long>(error));
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 127 : 126;
  }
  CloseHandle(process.hThread);
  DWORD exit_code = 1;
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &exit_code)) {
    std::fprintf(stderr, "launch.exe: cannot wait for %s: error %lu\n", argv[1],
                 static_cast<unsigned long>(GetLastError()));
    return 126;
  }
  CloseHandle(process.hProcess);
  // The whole code, so that a status such as 0xC0000135 (a DLL missing)
  // reaches the caller as it would from a direct start.
  ExitProcess(exit_code);
}
