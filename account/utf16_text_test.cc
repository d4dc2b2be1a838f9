// Telling UTF-16 from 8-bit text by the first bytes.
#include "account/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

#include "account/ini_testing.h"

namespace {

// Text as UTF-16 without a mark, little-endian or big-endian.
std::string Utf16(std::string_view text, bool little) {
  // Widens each byte to two, with the NUL after it for little-endian and before it otherwise, so
  // "[U" becomes [ NUL U NUL or NUL [ NUL U; no byte-order mark is written.
  std::string wide;
  for (const char c : text) {
    if (little) wide.append({c, '\0'});
    else wide.append({'\0', c});
  }
  return wide;
}

// The boundary cases trace the majority rule. "a\0b\0cdef" has 4 pairs, 2 of them a byte then a
// NUL, and twice 2 is not more than 4, so it fails. "a\0b\0c\0de" has 3 such pairs and passes. In
// "a\0b\0cd\0" the seventh byte is no pair, which leaves 2 of 3. A first pair without its NUL, as
// "ab" before eight UTF-16 pairs, gives false however many pairs after it fit the pattern.
TEST(LooksLikeUtf16, TellsTheByteOrdersFromEightBitText) {
  const std::string accounts = "[USER=a]\r\nGroup=x\r\n";
  struct {
    const char* label;
    std::string head;
    bool utf16;
  } const cases[] = {
      {"a little-endian mark", Bytes("\xFF\xFE[\0U\0"), true},
      {"a big-endian mark", Bytes("\xFE\xFF\0[\0U"), true},
      {"a mark alone", Bytes("\xFF\xFE"), true},
      {"little-endian, a section first", Utf16(accounts, true), true},
      {"big-endian, a section first", Utf16(accounts, false), true},
      {"little-endian, a line break first", Utf16("\r\n" + accounts, true), true},
      {"big-endian, a line break first", Utf16("\n" + accounts, false), true},
      {"little-endian, a comment first", Utf16("; users\r\n" + accounts, true), true},
      {"big-endian, a comment first", Utf16("; users\r\n" + accounts, false), true},
      {"little-endian, blanks first", Utf16("  \t" + accounts, true), true},
      {"big-endian, blanks first", Utf16(" " + accounts, false), true},
      {"one line break, little-endian", Bytes("\n\0"), true},
      {"a character beyond ASCII among ASCII",
       Utf16("[USER=", true) + Bytes("\xAC\x20") + Utf16("]\r\n", true), true},
      {"only what the sample holds counts",
       Utf16(std::string(kUtf16SampleBytes / 2, 'a'), true) + std::string(1000, 'b'), true},
      {"8-bit text", accounts, false},
      {"8-bit text, a line break first", "\r\n" + accounts, false},
      {"8-bit text, a comment first", "; users\r\n" + accounts, false},
      {"empty", "", false},
      {"one byte", "[", false},
      {"8-bit text with one NUL", Bytes("[USER=a]\0\r\n"), false},
      {"NUL bytes in no pattern", Bytes("a\0\0\0\0\0\0\0bcdefgh"), false},
      {"the orders mixed", Bytes("a\0b\0\0c\0d\0e"), false},
      {"exactly half the pairs, little-endian", Bytes("a\0b\0cdef"), false},
      {"one pair more than half, little-endian", Bytes("a\0b\0c\0de"), true},
      {"exactly half the pairs, big-endian", Bytes("\0a\0bcdef"), false},
      {"one pair more than half, big-endian", Bytes("\0a\0b\0cde"), true},
      {"an odd last byte is no pair", Bytes("a\0b\0cd\0"), true},
      {"all but the first pair, little-endian", "ab" + Utf16("cdefghij", true), false},
      {"all but the first pair, big-endian", "ab" + Utf16("cdefghij", false), false},
      {"a first pair of two NUL bytes", Bytes("\0\0") + Utf16("cdefghij", true), false},
      {"a little-endian first pair, big-endian after it", Bytes("a\0") + Utf16("bcdefg", false),
       false},
      {"a big-endian first pair, little-endian after it", Bytes("\0a") + Utf16("bcdefg", true),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // In the sample case only the first 256 bytes are judged: 128 pairs, all matching. Counted
    // whole, its 1000 trailing b bytes would leave 128 matching pairs of 628, and the answer would
    // be false.
    EXPECT_EQ(LooksLikeUtf16(c.head), c.utf16);
  }
}

}  // namespace
