// The help text's recipes on Linux: its own shell and tools.
#include <gtest/gtest.h>

#include "tests/tool_fixture.h"

namespace {

using PosixHelpTest = ToolTest;

// Runs the help once and checks each case against that one output, so every recipe must appear in
// a single "--help" text with CRLF line ends.
TEST_F(PosixHelpTest, TheRecipesAreForAPosixShell) {
  const ToolResult result = RunTarvex({"--help"});
  ASSERT_EQ(result.status, 0);
  // Each text is found as a plain substring; the leading "\r\n  " makes a recipe count only where
  // it starts its own indented line, and cases with shown false must be absent anywhere.
  const struct {
    const char* label;
    const char* text;
    bool shown;
  } cases[] = {
      {"a private batch", "\r\n  umask 077\r\n", true},
      {"the accounts exported", "\r\n  tarvex -ml >accounts.csv\r\n", true},
      {"trying it first", "\r\n  tarvex -baccounts.csv -t && tarvex -baccounts.csv\r\n", true},
      {"no text cut at its commas", "awk", false},
      {"checking a password", "\r\n  perl -e 'print crypt(", true},
      {"listing a group", "\r\n  tarvex -ml -gstaff >staff.csv\r\n", true},
      {"verifying a password", "\r\n  tarvex -mv -ujoe -s -q && echo ", true},
      {"an access entry", " p inherit (-a/srv/files/joe,RWLCD)\r\n", true},
      {"the manual", "\r\nManual: man tarvex (Linux)", true},
      {"no cmd.exe", "%ERRORLEVEL%", false},
      {"no PowerShell", "$LASTEXITCODE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Prints the whole help on failure.
    EXPECT_EQ(result.out.find(c.text) != std::string::npos, c.shown) << result.out;
  }
}

}  // namespace
