// One password line put together from bytes.
#include "platform/password_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(AssemblePasswordLine, TakesOneLineAndWipesWhatIsNoPassword) {
  constexpr std::size_t kSize = 6;  // passwords of up to 5 bytes
  struct {
    const char* label;
    std::string input;  // "!" stops the reading where it stands
    PasswordLineStatus status;
    std::string password;
    std::size_t consumed;
    bool stopped;
  } const cases[] = {
      {"a line", "abc\nrest", PasswordLineStatus::Read, "abc", 4, false},
      {"CR LF", "abc\r\nrest", PasswordLineStatus::Read, "abc", 5, false},
      {"no line end", "abc", PasswordLineStatus::Read, "abc", 3, false},
      {"a CR alone at the end stays", "ab\r", PasswordLineStatus::Read, "ab\r", 3, false},
      {"the longest, then CR LF", "abcde\r\nrest", PasswordLineStatus::Read, "abcde", 7, false},
      {"one byte too long: nothing read after it", "abcdef\nrest", PasswordLineStatus::TooLong,
       "", 6, false},
      {"a CR that is not a line end after the longest", "abcde\rx\n", PasswordLineStatus::TooLong,
       "", 7, false},
      {"endless bytes 0, as a device gives them", std::string(100, '\0'),
       PasswordLineStatus::TooLong, "", 6, false},
      {"a NUL byte, read to its end", std::string("a\0b\nrest", 8), PasswordLineStatus::NulByte,
       "", 4, false},
      {"an empty line", "\nrest", PasswordLineStatus::Empty, "", 1, false},
      {"no input at all", "", PasswordLineStatus::EndOfInput, "", 0, false},
      {"stopped in the line: wiped", "abc!d\n", PasswordLineStatus::Read, "", 3, true},
      {"stopped after a CR: the CR is not kept", "ab\r!", PasswordLineStatus::Read, "", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::size_t at = 0;
    char buffer[kSize];
    std::fill(buffer, buffer + kSize, '*');
    bool stopped = false;
    const PasswordLine line = AssemblePasswordLine(
        [&](char& byte) {
          if (at == c.input.size()) return ByteRead::End;
          if (c.input[at] == '!') return ByteRead::Stopped;
          byte = c.input[at++];
          return ByteRead::Byte;
        },
        buffer, kSize, stopped);
    EXPECT_EQ(stopped, c.stopped);
    EXPECT_EQ(at, c.consumed);
    if (c.stopped || c.status != PasswordLineStatus::Read) {
      EXPECT_EQ(line.Length, 0u);
      EXPECT_EQ(std::string(buffer, kSize), std::string(kSize, '\0'));
      if (!c.stopped) {
        EXPECT_EQ(line.Status, c.status);
      }
    } else {
      EXPECT_EQ(line.Status, c.status);
      EXPECT_EQ(std::string(buffer, line.Length), c.password);
      EXPECT_EQ(buffer[line.Length], '\0');
    }
  }
}

}  // namespace
