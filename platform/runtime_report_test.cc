// The run-time error path's texts.
#include "platform/runtime_report.h"

#include <gtest/gtest.h>

#include "platform/runtime_error.h"

namespace {

TEST(RuntimeReport, TheLineAndTheReason) {
  // 0x4a2f is padded with zeros to eight upper-case digits.
  EXPECT_EQ(RuntimeErrorLine(0x4a2f), "Runtime error 217 at 00004A2F\r\n");
  // The largest 32-bit location still fills exactly eight digits.
  EXPECT_EQ(RuntimeErrorLine(0xffffffff), "Runtime error 217 at FFFFFFFF\r\n");
  // Each case is the what, file and reason given and the one standard-error line they make, its
  // "tarvex: " prefix included.
  const struct {
    const char* label;
    const char* what;
    const char* file;
    const char* reason;
    const char* text;
  } cases[] = {
      {"all three", "cannot open", "C:\\srv\\tarvex.log", "Access is denied.",
       "tarvex: cannot open C:\\srv\\tarvex.log: Access is denied.\n"},
      {"no reason", "not a regular file:", "/srv/x", "", "tarvex: not a regular file: /srv/x\n"},
      {"no file", "the password library returned no encoded password", "", "",
       "tarvex: the password library returned no encoded password\n"},
      // A name may reach a terminal: its control bytes are shown as escapes.
      {"a file name with an escape sequence", "cannot open", "/srv/\x1b]0;x\avellum.ini",
       "Permission denied", "tarvex: cannot open /srv/\\x1b]0;x\\x07vellum.ini: Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // In the last case ESC and BEL in the name come out as "\x1b" and "\x07", so the terminal
    // never receives them raw.
    EXPECT_EQ(RuntimeErrorReason(c.what, c.file, c.reason), c.text);
  }
}

// The log's two lines share one stamp and end in CR LF, and the second line has no "tarvex: "
// prefix.
TEST(RuntimeReport, TheLinesForTheLog) {
  const struct {
    const char* label;
    const char* file;
    const char* reason;
    const char* lines;
  } cases[] = {
      {"file and reason", "/srv/vellum.ini", "No space left on device",
       "7/3/98 2:05:09 PM: Runtime error 217 at 00004A2F\r\n"
       "7/3/98 2:05:09 PM: cannot write /srv/vellum.ini: No space left on device\r\n"},
      {"no reason", "/srv/vellum.ini", "",
       "7/3/98 2:05:09 PM: Runtime error 217 at 00004A2F\r\n"
       "7/3/98 2:05:09 PM: cannot write /srv/vellum.ini\r\n"},
      {"a line break in the name", "/srv/a\r\nb.ini", "",
       "7/3/98 2:05:09 PM: Runtime error 217 at 00004A2F\r\n"
       "7/3/98 2:05:09 PM: cannot write /srv/a??b.ini\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RuntimeErrorLogLines("7/3/98 2:05:09 PM", 0x4a2f, "cannot write", c.file, c.reason),
              c.lines);
  }
}

TEST(RuntimeReport, TheTemporaryFileIsHandedOverOnce) {
  RegisterTemporaryFile("vellum.ini.tarvex-new");
  EXPECT_EQ(TakeTemporaryFile(), "vellum.ini.tarvex-new");
  // The first take emptied the registration, so nothing is handed over twice.
  EXPECT_EQ(TakeTemporaryFile(), "");
  RegisterTemporaryFile("vellum.ini.tarvex-new");
  ForgetTemporaryFile();
  // ForgetTemporaryFile empties the registration without handing it over, so nothing is left to
  // remove.
  EXPECT_EQ(TakeTemporaryFile(), "");
}

}  // namespace
