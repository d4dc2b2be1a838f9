// One password line put together from the bytes of standard input as they
// come, for every system's ReadPasswordLine.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/password_input.h"

// What a byte source gave.
enum class ByteRead {
  Byte,     // one byte
  End,      // the input ended
  Stopped,  // reading stopped (a failure or an interrupt the caller knows of)
};

// Reads bytes through read_byte up to a LF, the end of the input or a stop,
// into buffer, by the rules of ReadPasswordLine: a CR right before the LF
// belongs to the line end; a line of size bytes or more is TooLong, and no
// byte is read after the one that showed it (at most size + 1 bytes in all);
// a line holding a byte 0 is NulByte, read to its end. With
// skip_byte_order_mark, a UTF-8 byte-order mark (EF BB BF) that starts the
// line is no part of it (a line of the mark alone is Empty); the first
// bytes of a mark that is not whole are kept as password bytes. The password
// ends with a byte 0 in buffer; every other outcome, and a stop, leaves
// buffer wiped. stopped tells whether read_byte stopped the line.
PasswordLine AssemblePasswordLine(const std::function<ByteRead(char&)>& read_byte, char* buffer,
                                  std::size_t size, bool skip_byte_order_mark, bool& stopped);
