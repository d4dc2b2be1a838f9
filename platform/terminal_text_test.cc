// Outside text made safe for a terminal.
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The C1 cases show that only C2 followed by 80 to 9F is escaped: C2 A0, a lone C2 at the end and
// bare bytes 80 to 9F pass through.
TEST(Printable, EscapesWhatATerminalActsOn) {
  // Each case gives raw input and the text Printable must return; the expected strings write each
  // escape as a literal backslash.
  struct {
    const char* label;
    std::string text;
    std::string shown;
  } const cases[] = {
      {"plain text", "process 42 (sshd)", "process 42 (sshd)"},
      {"empty", "", ""},
      {"a title and a colour", "\x1b]0;owned\x07\x1b[31mx", "\\x1b]0;owned\\x07\\x1b[31mx"},
      {"CR, LF and tab", "a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
      {"NUL and the last control byte", std::string("a\0b\x1f", 4), "a\\x00b\\x1f"},
      {"DEL", "a\x7f" "b", "a\\x7fb"},
      {"blank and tilde stay", " ~", " ~"},
      {"a backslash stays", "C:\\srv\\x1b.ini", "C:\\srv\\x1b.ini"},
      {"UTF-8 letters stay", "J\xc3\xbcrgen \xe2\x82\xac", "J\xc3\xbcrgen \xe2\x82\xac"},
      {"the UTF-8 forms of the control characters 128 to 159", "a\xc2\x9b" "1m\xc2\x80\xc2\x9f",
       "a\\xc2\\x9b1m\\xc2\\x80\\xc2\\x9f"},
      {"the letters after them stay", "\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
      {"a lone C2 at the end", "a\xc2", "a\xc2"},
      {"bytes 128 to 159 alone stay", "\x80\x9b\xff", "\x80\x9b\xff"},
  };
  // SCOPED_TRACE puts the label in any failure message, naming the case that failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Printable(c.text), c.shown);
  }
}

}  // namespace
