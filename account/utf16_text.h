// Telling an account file written as UTF-16 from 8-bit text by its first
// bytes. No system call.
#pragma once

#include <cstddef>
#include <string_view>

// How many of the file's first bytes the decision looks at.
inline constexpr std::size_t kUtf16SampleBytes = 256;

// True when head, the file's first bytes (up to kUtf16SampleBytes; more are
// ignored), is UTF-16: it starts with a byte-order mark (FF FE or FE FF),
// or, read as pairs of bytes, its first pair is one byte and a NUL and
// more than half of its pairs are so, NUL in the same place (the NUL
// second: little-endian; first: big-endian). Whatever the first character
// is (a "[", a letter, a line break, a ";" comment, a blank), the text of
// an 8-bit account file holds no NUL bytes in that pattern.
bool LooksLikeUtf16(std::string_view head);
