// Reading a password from standard input instead of the command line, where
// no other process can see it: a terminal (a console on Windows) is read
// with its echo off, anything else (a pipe, a file) as it comes.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/secret_memory.h"  // WipeSecret, for the callers that wipe what they read

// True when standard input is a terminal (on Windows: a console), so that
// the password is typed by a person who needs a prompt and no echo.
bool StandardInputIsTerminal();

// How ReadPasswordLine ended. Every outcome but Read leaves the buffer
// wiped (all zero).
enum class PasswordLineStatus {
  Read,        // a line of 1 to size - 1 bytes is in the buffer
  Empty,       // the line was empty (only its line end came)
  EndOfInput,  // input ended before the first byte of a line
  TooLong,     // the line holds size bytes or more
  NulByte,     // the line holds a byte 0, which no C string can carry
};

struct PasswordLine {
  PasswordLineStatus Status = PasswordLineStatus::EndOfInput;
  // Bytes of the password in the buffer, without the line end; 0 unless Read.
  std::size_t Length = 0;
};

// Reads one line from standard input into buffer (size at least 2) and ends
// it there with a byte 0.
// - A line ends at LF, or at the end of the input; a CR right before the LF
//   belongs to the line end, not to the password. Away from a terminal, a
//   UTF-8 byte-order mark (EF BB BF) that starts the line is skipped, as
//   a file saved as UTF-8 by some editors begins with one. Any other byte,
//   control characters and bytes above 127 included, is part of the
//   password.
// - Exactly one line is consumed and nothing after it: a script can feed
//   one password per line to several runs from the same input. A line
//   that holds a byte 0 is still read to its end (and dropped). A line that
//   is too long is not: reading stops at the byte that shows it (at most
//   size + 1 bytes are read, the line end of the longest line included, and
//   a skipped mark), so
//   an endless input ends at once; the rest of that line stays unread.
// - When standard input is a terminal: the prompt is written to that
//   terminal (never to standard output; on POSIX to the terminal named by
//   standard input, or to standard error when it cannot be opened for
//   writing), the terminal's echo is off while the line is typed, and a line
//   break is written to the terminal after it, since the user's Enter did
//   not echo. The terminal's settings are put back as they were on every
//   path. An interrupt, hang-up, quit or termination signal (Ctrl-C) that
//   arrives while the line is read puts them back, wipes the buffer and
//   then ends the process as that signal would have ended it; a stop
//   (Ctrl-Z) puts them back, stops, and on continuing prompts again for the
//   whole line. On Windows: the console's input mode is restored the same
//   way, and Ctrl-C or Ctrl-Break ends the process as it would have without
//   the prompt. Away from a terminal the prompt is not written.
// - No copy of the password is left anywhere but in buffer: no buffered
//   stream (stdio, iostream) is used, and working copies are wiped. A
//   terminal's or console's own buffers are the system's.
// A closed standard input (on Windows: none given) has ended before a line.
// A standard input that cannot be read, or a terminal whose echo cannot be
// switched off or back on, ends the process through the run-time error path
// (the terminal put back first where that is possible).
PasswordLine ReadPasswordLine(std::string_view prompt, char* buffer, std::size_t size);
