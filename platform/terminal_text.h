// Text that came from outside the tool (a process's name, a file name, a
// word of a batch, a value) made safe to write to a terminal.
#pragma once

#include <string>
#include <string_view>

// The text with every byte a terminal would act on written as a four-byte
// escape, "\x" and two lower-case hexadecimal digits: the control bytes 0
// to 31 (tab included), DEL (127), and the control characters 128 to 159
// in their UTF-8 form (the two bytes C2 80 to C2 9F, each escaped). Every
// other byte, a backslash and bytes above 127 included, stays as it is.
std::string Printable(std::string_view text);

// The escape Printable writes for one byte: "\x1b" for 27.
std::string ByteEscape(unsigned char byte);
