// Reading a password from standard input on Windows: ReadFile a byte at a
// time; at a console, its echo switched off through the input mode, and a
// control handler that puts the mode back before Ctrl-C or Ctrl-Break ends
// the process.
#include "platform/password_input.h"

#include <windows.h>

#include "platform/password_line.h"
#include "platform/runtime_error.h"
#include "platform/windows/write_all.h"

namespace {

// What the control handler, which runs on a thread of its own, puts back.
HANDLE console_input = nullptr;
DWORD saved_mode = 0;
volatile LONG mode_changed = 0;
volatile LONG control_pressed = 0;
char* line_buffer = nullptr;
std::size_t line_size = 0;

BOOL WINAPI PutConsoleBack(DWORD) {
  InterlockedExchange(&control_pressed, 1);
  if (InterlockedExchange(&mode_changed, 0) != 0) SetConsoleMode(console_input, saved_mode);
  if (line_buffer != nullptr) WipeSecret(line_buffer, line_size);
  // The next handler, the system's, ends the process as it would have.
  return FALSE;
}

// Reads one line into buffer; see ReadPasswordLine. error is the failing
// call's code, 0 when the line ended.
PasswordLine ReadLine(HANDLE input, char* buffer, std::size_t size, bool skip_byte_order_mark,
                      DWORD& error) {
  error = 0;
  bool stopped = false;
  return AssemblePasswordLine(
      [input, &error](char& byte) {
        DWORD got = 0;
        if (ReadFile(input, &byte, 1, &got, nullptr)) return got == 0 ? ByteRead::End : ByteRead::Byte;
        const DWORD failure = GetLastError();
        // A pipe whose writer has gone has simply ended.
        if (failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF) return ByteRead::End;
        // Ctrl-C broke the read: the process is being ended; nothing more
        // may happen meanwhile.
        if (control_pressed != 0) Sleep(INFINITE);
        error = failure;
        return ByteRead::Stopped;
      },
      buffer, size, skip_byte_order_mark, stopped);
}

}  // namespace

bool StandardInputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

PasswordLine ReadPasswordLine(std::string_view prompt, char* buffer, std::size_t size) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD error = 0;
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) {
    // A process started without a standard input has none to read: its
    // input has ended, as a closed descriptor's does on POSIX.
    if (input == nullptr || input == INVALID_HANDLE_VALUE) {
      WipeSecret(buffer, size);
      return {PasswordLineStatus::EndOfInput, 0};
    }
    // A file saved by Notepad as UTF-8 starts with the mark.
    const PasswordLine line = ReadLine(input, buffer, size, true, error);
    if (error != 0) EndWithRuntimeError("cannot read", "standard input", static_cast<int>(error));
    return line;
  }

  console_input = input;
  saved_mode = mode;
  line_buffer = buffer;
  line_size = size;
  control_pressed = 0;
  SetConsoleCtrlHandler(PutConsoleBack, TRUE);
  // The console edits the line and hands it over at Enter; Ctrl-C reaches
  // the handler.
  const DWORD quiet = (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT |
                      ENABLE_PROCESSED_INPUT;
  if (!SetConsoleMode(input, quiet)) {
    const DWORD failure = GetLastError();
    SetConsoleCtrlHandler(PutConsoleBack, FALSE);
    EndWithRuntimeError("cannot switch off the echo of the console on", "standard input",
                 static_cast<int>(failure));
  }
  InterlockedExchange(&mode_changed, 1);
  // What was typed before the prompt was echoed: it is no password.
  FlushConsoleInputBuffer(input);

  // The prompt goes to the console itself, never to standard output.
  HANDLE output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  const bool opened = output != INVALID_HANDLE_VALUE;
  if (!opened) output = GetStdHandle(STD_ERROR_HANDLE);
  // A prompt that cannot be written does not stop the reading.
  WriteAllToHandle(output, prompt);

  const PasswordLine line = ReadLine(input, buffer, size, false, error);

  const bool restored =
      InterlockedExchange(&mode_changed, 0) == 0 || SetConsoleMode(input, saved_mode) != 0;
  const DWORD restore_error = GetLastError();
  // The Enter that ended the line did not echo.
  if ((mode & ENABLE_ECHO_INPUT) != 0) WriteAllToHandle(output, "\r\n");
  if (opened) CloseHandle(output);
  SetConsoleCtrlHandler(PutConsoleBack, FALSE);
  line_buffer = nullptr;

  if (!restored)
    EndWithRuntimeError("cannot switch the echo back on for the console on", "standard input",
                 static_cast<int>(restore_error));
  if (error != 0) EndWithRuntimeError("cannot read", "standard input", static_cast<int>(error));
  return line;
}
