// The help text's passages for Windows: cmd.exe and PowerShell, C:\ paths,
// PASSWD.DLL.
#include "run/help_system.h"

const char kHelpAccessExample[] = "(-aC:\\ftp\\joe,RWLCD)";

namespace {

// Typed at the prompt; in a .cmd file "%a" is written "%%a". The batch is
// made empty and private first, so that no password is ever readable by
// others.
constexpr const char* kBatchRecipe[] = {
    "cmd.exe:",
    "  type nul >accounts.batch",
    "  icacls accounts.batch /inheritance:r /grant:r \"%USERNAME%:F\"",
    "  for /f \"usebackq tokens=1-4 delims=,\" %a in (\"accounts.csv\") do ^",
    "    @echo -ma -u%a -p%b -g%c -h\"%d\">>accounts.batch",
    "  tarvex.exe -baccounts.batch -t",
    "  if %ERRORLEVEL% equ 0 tarvex.exe -baccounts.batch",
    "  echo %ERRORLEVEL%",
    "PowerShell:",
    "  New-Item accounts.batch -ItemType File | Out-Null",
    "  icacls accounts.batch /inheritance:r /grant:r \"${env:USERNAME}:F\"",
    "  Import-Csv accounts.csv -Header user,password,group,home | ForEach-Object {",
    "    \"-ma -u$($_.user) -p$($_.password) -g$($_.group) -h`\"$($_.home)`\"\" } |",
    "    Add-Content accounts.batch",
    "  .\\tarvex.exe -baccounts.batch -t",
    "  if ($LASTEXITCODE -eq 0) { .\\tarvex.exe -baccounts.batch }",
    "  $LASTEXITCODE",
};

constexpr const char* kReadingRecipe[] = {
    "  .\\tarvex.exe -ml | ConvertFrom-Csv | Where-Object Enable -eq NO",
    "  .\\tarvex.exe -ml -gstaff | Set-Content staff.csv",
    "  .\\tarvex.exe -mv -ujoe -s -q",
    "  if ($LASTEXITCODE -eq 0) { \"the password is joe's\" }",
};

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

std::span<const char* const> HelpBatchRecipe() { return kBatchRecipe; }
std::span<const char* const> HelpReadingRecipe() { return kReadingRecipe; }
std::span<const char* const> HelpClosing() { return kClosing; }
