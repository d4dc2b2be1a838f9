// One password line put together from bytes.
#include "platform/password_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The byte source walks the case's input with at, so at after the call is the number of bytes
// AssemblePasswordLine asked for; mark skipping is off here.
TEST(AssemblePasswordLine, TakesOneLineAndWipesWhatIsNoPassword) {
  // The keep step stores a byte only while length + 1 < 6, so five bytes fit; for the 100 bytes 0,
  // the sixth byte sets too long and the loop breaks, so only 6 of the 100 are read.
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
          // A stop leaves at where it is, so the consumed count is the bytes before the "!":
          // "ab\r!" gives 3, and the held CR is dropped with the rest.
          if (c.input[at] == '!') return ByteRead::Stopped;
          byte = c.input[at++];
          return ByteRead::Byte;
        },
        buffer, kSize, false, stopped);
    EXPECT_EQ(stopped, c.stopped);
    EXPECT_EQ(at, c.consumed);
    // On a stop only the wipe and the zero length are checked; the status, which is worked out as
    // for a finished line, is left unchecked.
    if (c.stopped || c.status != PasswordLineStatus::Read) {
      EXPECT_EQ(line.Length, 0u);
      EXPECT_EQ(std::string(buffer, kSize), std::string(kSize, '\0'));
      if (!c.stopped) {
        EXPECT_EQ(line.Status, c.status);
      }
    } else {
      EXPECT_EQ(line.Status, c.status);
      EXPECT_EQ(std::string(buffer, line.Length), c.password);
      // The byte 0 right after the password lets the buffer be passed on as a C string.
      EXPECT_EQ(buffer[line.Length], '\0');
    }
  }
}

// Away from a terminal, a UTF-8 byte-order mark that starts the line is no
// part of the password; anything short of the whole mark is.
TEST(AssemblePasswordLine, SkipsAByteOrderMarkThatStartsTheLine) {
  // Skipped mark bytes take no room: the mark followed by "abcde\r\n" still fits five bytes and
  // consumes 10, while EF BB followed by "abcd\n" keeps EF and BB as password, reaches five bytes
  // at 'c' and stops at 'd' after 6.
  constexpr std::size_t kSize = 6;  // passwords of up to 5 bytes
  struct {
    const char* label;
    std::string input;
    PasswordLineStatus status;
    std::string password;
    std::size_t consumed;
  } const cases[] = {
      {"a mark, then the longest password", "\xEF\xBB\xBF" "abcde\r\nrest",
       PasswordLineStatus::Read, "abcde", 10},
      {"the mark alone", "\xEF\xBB\xBF\nrest", PasswordLineStatus::Empty, "", 4},
      {"the mark and the end of the input", "\xEF\xBB\xBF", PasswordLineStatus::Empty, "", 3},
      {"a mark cut short by the line end", "\xEF\xBB\nrest", PasswordLineStatus::Read,
       "\xEF\xBB", 3},
      {"a mark cut short by another byte", "\xEF\xBBx\n", PasswordLineStatus::Read, "\xEF\xBBx",
       4},
      {"a mark cut short by the end of the input", "\xEF", PasswordLineStatus::Read, "\xEF", 1},
      {"a second mark is password", "\xEF\xBB\xBF\xEF\xBB\xBF\n", PasswordLineStatus::Read,
       "\xEF\xBB\xBF", 7},
      {"a mark later in the line is password", "a\xEF\xBB\xBF\n", PasswordLineStatus::Read,
       "a\xEF\xBB\xBF", 5},
      {"too long after the mark", "\xEF\xBB\xBF" "abcdef\n", PasswordLineStatus::TooLong, "", 9},
      {"too long with a mark cut short", "\xEF\xBB" "abcd\n", PasswordLineStatus::TooLong, "",
       6},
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
          byte = c.input[at++];
          return ByteRead::Byte;
        },
        buffer, kSize, true, stopped);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(at, c.consumed);
    EXPECT_EQ(line.Status, c.status);
    // For every outcome but Read the expected password is empty, so this also checks that the
    // length is 0.
    EXPECT_EQ(std::string(buffer, line.Length), c.password);
    if (c.status != PasswordLineStatus::Read) {
      // A mark alone is Empty, and Empty too leaves the whole buffer zero.
      EXPECT_EQ(std::string(buffer, kSize), std::string(kSize, '\0'));
    }
  }
}

}  // namespace
