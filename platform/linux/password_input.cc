// Reading a password from standard input on POSIX: read(2) a byte at a
// time, termios for the echo, and signal handlers that put the terminal
// back before a signal ends or stops the process.
#include "platform/password_input.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <iterator>

#include "platform/password_line.h"
#include "platform/linux/write_all.h"
#include "platform/runtime_error.h"

namespace {

// The signals that end or stop a process typing at a terminal.
constexpr int kWatchedSignals[] = {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::size_t kWatchedCount = std::size(kWatchedSignals);

volatile sig_atomic_t caught_signal = 0;

extern "C" void CatchSignal(int signal_number) { caught_signal = signal_number; }

bool IsStopSignal(int signal_number) {
  return signal_number == SIGTSTP || signal_number == SIGTTIN || signal_number == SIGTTOU;
}

struct LineRead {
  PasswordLine line;
  int error_number = 0;       // read(2) failed with this
  bool interrupted = false;   // a watched signal arrived
};

// Reads one line into buffer; see ReadPasswordLine.
LineRead ReadLine(char* buffer, std::size_t size, bool skip_byte_order_mark) {
  LineRead result;
  bool stopped = false;
  result.line = AssemblePasswordLine(
      [&result](char& byte) {
        for (;;) {
          if (caught_signal != 0) {
            result.interrupted = true;
            return ByteRead::Stopped;
          }
          const ssize_t got = read(STDIN_FILENO, &byte, 1);
          if (got > 0) return ByteRead::Byte;
          if (got == 0) return ByteRead::End;
          if (errno == EINTR && caught_signal == 0) continue;
          if (errno == EINTR)
            result.interrupted = true;
          else
            result.error_number = errno;
          return ByteRead::Stopped;
        }
      },
      buffer, size, skip_byte_order_mark, stopped);
  return result;
}

// Where the prompt goes: the terminal that standard input reads, opened for
// writing (standard input itself may be open for reading only), or standard
// error. Returns the descriptor and whether it was opened here.
int OpenPromptOutput(bool& opened) {
  opened = false;
  char name[256];
  if (ttyname_r(STDIN_FILENO, name, sizeof name) == 0) {
    const int fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      opened = true;
      return fd;
    }
  }
  return STDERR_FILENO;
}

// Puts the terminal settings back. SIGTTOU is blocked meanwhile: a process
// that was moved to the background while it waited may still set them then,
// instead of being stopped before it could.
bool RestoreTerminal(const termios& saved) {
  sigset_t block;
  sigset_t previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &previous);
  int result;
  do {
    result = tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  } while (result != 0 && errno == EINTR);
  const int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return result == 0;
}

// Catches the watched signals that are not ignored (a signal the process
// ignores stays ignored), keeping the previous actions.
void WatchSignals(struct sigaction (&previous)[kWatchedCount], bool (&watched)[kWatchedCount]) {
  caught_signal = 0;
  struct sigaction catcher {};
  catcher.sa_handler = CatchSignal;
  sigemptyset(&catcher.sa_mask);
  // No SA_RESTART: the signal must break the blocking read.
  catcher.sa_flags = 0;
  for (std::size_t i = 0; i < kWatchedCount; ++i) {
    watched[i] = false;
    if (sigaction(kWatchedSignals[i], nullptr, &previous[i]) != 0) continue;
    if (previous[i].sa_handler == SIG_IGN) continue;
    watched[i] = sigaction(kWatchedSignals[i], &catcher, nullptr) == 0;
  }
}

void UnwatchSignals(const struct sigaction (&previous)[kWatchedCount],
                    const bool (&watched)[kWatchedCount]) {
  for (std::size_t i = 0; i < kWatchedCount; ++i)
    if (watched[i]) sigaction(kWatchedSignals[i], &previous[i], nullptr);
}

// Sends the caught signal again, now that its previous action is back. For
// a signal that ends the process this does not return; for a stop it
// returns once the process is continued.
void ResendSignal(int signal_number) {
  kill(getpid(), signal_number);
  if (IsStopSignal(signal_number)) return;
  // The previous action returned (a handler): end the process as the
  // signal's default action would.
  signal(signal_number, SIG_DFL);
  kill(getpid(), signal_number);
  _exit(128 + signal_number);
}

}  // namespace

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

PasswordLine ReadPasswordLine(std::string_view prompt, char* buffer, std::size_t size) {
  if (!StandardInputIsTerminal()) {
    // A closed standard input has ended before a line, as a missing one
    // has on Windows.
    if (fcntl(STDIN_FILENO, F_GETFD) == -1 && errno == EBADF) {
      WipeSecret(buffer, size);
      return {PasswordLineStatus::EndOfInput, 0};
    }
    caught_signal = 0;
    // A file saved by an editor that marks UTF-8 may start with the mark.
    const LineRead read = ReadLine(buffer, size, true);
    if (read.error_number != 0) EndWithRuntimeError("cannot read", "standard input", read.error_number);
    return read.line;
  }

  for (;;) {
    struct sigaction previous[kWatchedCount];
    bool watched[kWatchedCount];
    WatchSignals(previous, watched);

    termios saved {};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
      const int error = errno;
      UnwatchSignals(previous, watched);
      EndWithRuntimeError("cannot read the settings of the terminal on", "standard input", error);
    }
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    // TCSAFLUSH drops what was typed before the prompt: it was echoed.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
      const int error = errno;
      UnwatchSignals(previous, watched);
      const int signal_number = caught_signal;
      // A background process is stopped here (SIGTTOU) until it is brought
      // to the foreground; the settings were not changed.
      if (error == EINTR && signal_number != 0) {
        ResendSignal(signal_number);
        continue;
      }
      EndWithRuntimeError("cannot switch off the echo of the terminal on", "standard input", error);
    }

    bool opened = false;
    const int out = OpenPromptOutput(opened);
    // A prompt that cannot be written does not stop the reading.
    WriteAllToDescriptor(out, prompt);

    const LineRead read = ReadLine(buffer, size, false);

    const bool restored = RestoreTerminal(saved);
    const int restore_error = errno;
    // The Enter that ended the line did not echo.
    if ((saved.c_lflag & ECHO) != 0) WriteAllToDescriptor(out, "\n");
    if (opened) close(out);
    const int signal_number = caught_signal;
    UnwatchSignals(previous, watched);

    if (!restored)
      EndWithRuntimeError("cannot switch the echo back on for the terminal on", "standard input",
                   restore_error);
    if (signal_number != 0) {
      if (!IsStopSignal(signal_number)) WipeSecret(buffer, size);
      ResendSignal(signal_number);
      // Continued after a stop that broke the line: it is typed again.
      if (read.interrupted) continue;
    }
    if (read.error_number != 0) EndWithRuntimeError("cannot read", "standard input", read.error_number);
    return read.line;
  }
}
