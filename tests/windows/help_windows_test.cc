// The help text's recipes on Windows: cmd.exe and PowerShell, C:\ paths and
// PASSWD.DLL, none of Linux's tools.
#include <gtest/gtest.h>

#include "tests/tool_fixture.h"

namespace {

using WindowsHelpTest = ToolTest;

// One /? run's output is searched for each text, and shown says whether it must appear; the false
// rows keep Linux tools, POSIX paths and a for /f loop out of the Windows help.
TEST_F(WindowsHelpTest, TheRecipesAreForCmdAndPowerShell) {
  const ToolResult result = RunTarvex({"/?"});
  // ASSERT, since the output of a failed run says nothing about the help.
  ASSERT_EQ(result.status, 0);
  const struct {
    const char* label;
    const char* text;
    bool shown;
  } cases[] = {
      {"a private batch, cmd.exe",
       "\r\n  icacls accounts.csv /inheritance:r /grant:r \"%USERNAME%:F\"\r\n", true},
      {"the accounts exported, cmd.exe", "\r\n  tarvex.exe -ml >accounts.csv\r\n", true},
      {"the status, cmd.exe", "\r\n  if %ERRORLEVEL% equ 0 tarvex.exe -baccounts.csv\r\n", true},
      {"a private batch, PowerShell",
       "\r\n  icacls accounts.csv /inheritance:r /grant:r \"${env:USERNAME}:F\"\r\n", true},
      {"a CSV in and out, PowerShell", "\r\n  Import-Csv staff.csv | Select-Object ", true},
      {"written for the batch, PowerShell", "| Export-Csv accounts.csv -NoTypeInformation\r\n",
       true},
      {"the status, PowerShell", "\r\n  if ($LASTEXITCODE -eq 0) { .\\tarvex.exe -baccounts.csv }",
       true},
      {"no text cut at its commas", "for /f", false},
      {"a list, PowerShell", "\r\n  .\\tarvex.exe -ml | ConvertFrom-Csv | Where-Object ", true},
      {"verifying, PowerShell", "\r\n  .\\tarvex.exe -mv -ujoe -s -q\r\n  if ($LASTEXITCODE -eq 0)",
       true},
      {"an access entry", " p inherit (-aC:\\ftp\\joe,RWLCD)\r\n", true},
      {"the password library", "PASSWD.DLL beside tarvex.exe", true},
      {"the manual", "\r\nManual: tarvex.html beside tarvex.exe.\r\n", true},
      {"no umask", "umask", false},
      {"no awk", "awk", false},
      {"no perl", "perl", false},
      {"no tr", "tr -d", false},
      {"no POSIX folder", "/srv/", false},
      {"no Linux library", "libpasswd.so", false},
      {"no manual page command", "man tarvex", false},
  };
  // find alone places a text anywhere; a leading \r\n and two blanks tie a recipe to the start of
  // an indented line, so a recipe moved or reflowed fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The whole help is printed on failure, to show where the text went.
    EXPECT_EQ(result.out.find(c.text) != std::string::npos, c.shown) << result.out;
  }
}

}  // namespace
