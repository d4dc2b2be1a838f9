// What ReadPasswordLine promises away from a terminal, kept the same by
// every system: standard input is a file here, whose offset shows how much
// of it a call consumed.
#include "platform/password_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/standard_input_test.h"

namespace {

// Each case becomes a fresh file on standard input, so the status, the length, the buffer and how
// far the file offset moved (Consumed) together show that one line and nothing after it was taken.
TEST(ReadPasswordLine, ReadsOneLineAndWipesWhatIsNoPassword) {
  // With 6 bytes, five password bytes and the closing byte 0 fit: in "abcdef\nrest" the sixth byte
  // 'f' shows the line is too long, so 6 bytes are consumed and the LF and "rest" stay unread.
  constexpr std::size_t kSize = 6;  // passwords of up to 5 bytes
  struct {
    const char* label;
    std::string input;
    PasswordLineStatus status;
    std::string password;
    // This counts the line-end bytes and a skipped mark too: the mark, "abcde" and CR LF make 10.
    std::int64_t consumed;
  } const cases[] = {
      {"a line", "abc\nrest", PasswordLineStatus::Read, "abc", 4},
      {"CR LF", "abc\r\nrest", PasswordLineStatus::Read, "abc", 5},
      {"no line end", "abc", PasswordLineStatus::Read, "abc", 3},
      {"a CR alone at the end stays", "ab\r", PasswordLineStatus::Read, "ab\r", 3},
      {"a CR before other text stays", "a\rb\n", PasswordLineStatus::Read, "a\rb", 4},
      {"the longest that fits", "abcde\n", PasswordLineStatus::Read, "abcde", 6},
      {"the longest that fits, with CR LF", "abcde\r\n", PasswordLineStatus::Read, "abcde", 7},
      {"one byte too long: nothing read after it", "abcdef\nrest", PasswordLineStatus::TooLong,
       "", 6},
      {"a CR that makes it too long", "abcde\rx\n", PasswordLineStatus::TooLong, "", 7},
      {"a NUL byte, read to its end", std::string("a\0b\nrest", 8), PasswordLineStatus::NulByte,
       "", 4},
      {"an empty line", "\nrest", PasswordLineStatus::Empty, "", 1},
      {"an empty line with CR LF", "\r\nrest", PasswordLineStatus::Empty, "", 2},
      {"no input at all", "", PasswordLineStatus::EndOfInput, "", 0},
      {"a byte-order mark before the password", "\xEF\xBB\xBF" "abcde\r\nrest",
       PasswordLineStatus::Read, "abcde", 10},
      {"a byte-order mark alone", "\xEF\xBB\xBF\nrest", PasswordLineStatus::Empty, "", 4},
      {"the first bytes of a mark are password", "\xEF\xBBx\n", PasswordLineStatus::Read,
       "\xEF\xBBx", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandardInputFromFile input(c.input);
    char buffer[kSize];
    // Stars, not zeros, so that a buffer that was never wiped cannot pass the check by chance.
    std::fill(buffer, buffer + kSize, '*');
    const PasswordLine line = ReadPasswordLine("never shown: ", buffer, kSize);
    EXPECT_EQ(line.Status, c.status);
    EXPECT_EQ(line.Length, c.password.size());
    EXPECT_EQ(input.Consumed(), c.consumed);
    if (c.status == PasswordLineStatus::Read) {
      EXPECT_EQ(std::string(buffer, line.Length), c.password);
      EXPECT_EQ(buffer[line.Length], '\0');
    } else {
      // Every byte of the buffer must be zero, not only the first, so nothing of a partly read
      // line is left.
      EXPECT_EQ(std::string(buffer, kSize), std::string(kSize, '\0'));
    }
  }
}

// With no standard input at all, the buffer is still wiped, though no byte was ever read into it.
TEST(ReadPasswordLine, NoStandardInputHasEndedBeforeALine) {
  NoStandardInput none;
  char buffer[4] = {'*', '*', '*', '*'};
  const PasswordLine line = ReadPasswordLine("never shown: ", buffer, sizeof buffer);
  EXPECT_EQ(line.Status, PasswordLineStatus::EndOfInput);
  EXPECT_EQ(line.Length, 0u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));
}

// The cases above rely on this: away from a terminal no prompt is written, and a byte-order mark
// that starts the line is skipped.
TEST(ReadPasswordLine, StandardInputFromAFileIsNoTerminal) {
  StandardInputFromFile input("x\n");
  EXPECT_FALSE(StandardInputIsTerminal());
}

}  // namespace
