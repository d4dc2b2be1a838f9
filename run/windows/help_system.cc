// The help text's passages for Windows: cmd.exe and PowerShell, C:\ paths,
// PASSWD.DLL.
#include "run/help_system.h"

// The "-a" example as the Windows help prints it: a drive path, with each backslash doubled in the
// C++ literal.
const char kHelpAccessExample[] = "(-aC:\\ftp\\joe,RWLCD)";

namespace {

// The file is made empty and private first, so that no password added to
// it is ever readable by others; writing over it keeps its access control
// list.
constexpr const char* kBatchRecipe[] = {
    "cmd.exe: export, edit, try, run:",
    "  type nul >accounts.csv",
    "  icacls accounts.csv /inheritance:r /grant:r \"%USERNAME%:F\"",
    "  tarvex.exe -ml >accounts.csv",
    "  rem edit it: add a Mode column (c change, a add, d delete), a Password",
    "  rem column where needed, rows for new accounts",
    "  tarvex.exe -baccounts.csv -t",
    "  if %ERRORLEVEL% equ 0 tarvex.exe -baccounts.csv",
    "  echo %ERRORLEVEL%",
    "PowerShell: disable every account of the group temp:",
    "  .\\tarvex.exe -ml -gtemp | ConvertFrom-Csv |",
    "    Select-Object User, @{n='Mode';e={'c'}}, @{n='Enable';e={'NO'}} |",
    "    Export-Csv accounts.csv -NoTypeInformation",
    "  .\\tarvex.exe -baccounts.csv -t",
    "  if ($LASTEXITCODE -eq 0) { .\\tarvex.exe -baccounts.csv }",
    "  $LASTEXITCODE",
    "PowerShell: add the staff of staff.csv (columns login,password,team):",
    "  New-Item accounts.csv -ItemType File -Force | Out-Null",
    "  icacls accounts.csv /inheritance:r /grant:r \"${env:USERNAME}:F\"",
    "  Import-Csv staff.csv | Select-Object @{n='User';e={$_.login}},",
    "    @{n='Mode';e={'a'}}, @{n='Password';e={$_.password}},",
    "    @{n='Group';e={$_.team}} | Export-Csv accounts.csv -NoTypeInformation",
    "  .\\tarvex.exe -baccounts.csv -t",
    "  if ($LASTEXITCODE -eq 0) { .\\tarvex.exe -baccounts.csv }",
};

// Shows the reading modes feeding scripts: "-ml" output parsed as CSV or saved to a file. In the
// "-mv" line, "-s" reads the password from standard input and "-q" keeps standard output silent,
// so only the exit status ($LASTEXITCODE, 0 when verified) carries the answer.
constexpr const char* kReadingRecipe[] = {
    "  .\\tarvex.exe -ml | ConvertFrom-Csv | Where-Object Enable -eq NO",
    "  .\\tarvex.exe -ml -gstaff | Set-Content staff.csv",
    "  .\\tarvex.exe -mv -ujoe -s -q",
    "  if ($LASTEXITCODE -eq 0) { \"the password is joe's\" }",
};

// The passage the help prints last. Its empty strings separate paragraphs. The line-ending and
// exit-status notes tell scripts how to read the tool's output and result on this platform.
constexpr const char* kClosing[] = {
    "Every line the tool writes on standard output ends in CR LF. Scripts",
    "read the exit status from %ERRORLEVEL% (cmd.exe) or $LASTEXITCODE",
    "(PowerShell). Without PASSWD.DLL beside tarvex.exe the system does not",
    "start the tool: -1073741515 (0xC0000135).",
    "",
    "A stored password (Password=$6$...) is SHA-512-crypt, made by the",
    "PASSWD.DLL beside tarvex.exe; a site whose server expects another",
    "encoding puts its own PASSWD.DLL there (README.md says how).",
    "",
    "Manual: tarvex.html beside tarvex.exe.",
};

}  // namespace

// Each accessor returns a span over a static array, so the help can walk the lines without
// copying, and the spans stay valid for the whole run.
std::span<const char* const> HelpBatchRecipe() { return kBatchRecipe; }
std::span<const char* const> HelpReadingRecipe() { return kReadingRecipe; }
std::span<const char* const> HelpClosing() { return kClosing; }
