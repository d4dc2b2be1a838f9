/*
 * Checks the log texts against fixed inputs: control bytes become question marks, and in the
 * run-by line control bytes and backslashes become hexadecimal escapes while bytes above 127 and
 * blanks pass through unchanged.
 */
#include "log/log_text.h"

#include <gtest/gtest.h>

namespace {

TEST(WithoutControlCharacters, ShowsControlBytesAsQuestionMarks) {
  // The explicit length of 13 keeps the embedded NUL and the "g" after it, which a plain literal
  // would end before.
  EXPECT_EQ(WithoutControlCharacters(std::string("a\rb\nc\x1a" "d\te\x1f" "f\0g", 13)),
            "a?b?c?d?e?f?g");
  EXPECT_EQ(WithoutControlCharacters(" ~\x7f\x80\xff"), " ~?\x80\xff");
}

TEST(RunByText, NamesTheUserAndTheSudoCallerWithControlBytesEscaped) {
  const struct {
    const char* label;
    std::string user, caller;
    const char* expected;
  } cases[] = {
      {"a user alone", "alice", "", "Run by :alice"},
      {"through sudo", "vellumadm", "bob", "Run by :vellumadm (through sudo by bob)"},
      {"a line break and an escape in the caller", "alice", "b\r\n\x1b[2Jx",
       "Run by :alice (through sudo by b\\x0D\\x0A\\x1B[2Jx)"},
      {"a NUL, DEL and a backslash", std::string("a\0b\x7f\\c", 6), "",
       "Run by :a\\x00b\\x7F\\x5Cc"},
      {"bytes above 127 and blanks stay", "\xe9l\xe8ve x", "", "Run by :\xe9l\xe8ve x"},
      {"no name from the system", "", "", "Run by :"},
  };
  // SCOPED_TRACE adds each case's label to any failure reported inside the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunByText(c.user, c.caller), c.expected);
  }
}

}  // namespace
