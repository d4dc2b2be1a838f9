// The help text's passages for Linux.
#include "run/help_system.h"

// Shown on Linux with a POSIX path inside the access entry.
const char kHelpAccessExample[] = "(-a/srv/files/joe,RWLCD)";

namespace {

// The file is made private before anything is written to it: a Password
// column may be added.
constexpr const char* kBatchRecipe[] = {
    "  umask 077",
    "  tarvex -ml >accounts.csv",
    "  # edit it: add a Mode column (c to change, a to add, d to delete),",
    "  # a Password column where needed, rows for new accounts",
    "  tarvex -baccounts.csv -t && tarvex -baccounts.csv",
};

// The second recipe relies on the exit status: with -q nothing is printed, and the echo runs only
// when verifying the password read by -s succeeds.
constexpr const char* kReadingRecipe[] = {
    "  tarvex -ml -gstaff >staff.csv",
    "  tarvex -mv -ujoe -s -q && echo \"the password is joe's\"",
};

// The doubled backslashes and escaped quotes are C escapes, so the printed help shows tr -d '\r'
// and a perl line that can be pasted as it stands.
constexpr const char* kClosing[] = {
    "Every line the tool writes on standard output ends in CR LF, on Linux",
    "too: scripts compare its output after | tr -d '\\r'.",
    "",
    "A stored password (Password=$6$...) is SHA-512-crypt: crypt(3) of the",
    "password with the stored text as its salt gives the stored text back:",
    "  perl -e 'print crypt($ARGV[0], $ARGV[1]) eq $ARGV[1] ? \"ok\\n\" : \"wrong\\n\"' \\",
    "    PASSWORD 'STORED TEXT'",
    "",
    "Manual: man tarvex (Linux); tarvex.html beside tarvex.exe (Windows).",
};

}  // namespace

// Each span covers its whole array, blank lines included, so a line added to an array is printed
// with no other change.
std::span<const char* const> HelpBatchRecipe() { return kBatchRecipe; }
std::span<const char* const> HelpReadingRecipe() { return kReadingRecipe; }
std::span<const char* const> HelpClosing() { return kClosing; }
