// The help text's passages for Linux.
#include "run/help_system.h"

const char kHelpAccessExample[] = "(-a/srv/files/joe,RWLCD)";

namespace {

constexpr const char* kBatchRecipe[] = {
    "  umask 077",
    "  awk -F, '{ printf \"-ma -u%s -p%s -g%s -h\\\"%s\\\"\\n\", $1, $2, $3, $4 }' \\",
    "    accounts.csv >accounts.batch",
    "  tarvex -baccounts.batch -t && tarvex -baccounts.batch",
};

constexpr const char* kReadingRecipe[] = {
    "  tarvex -ml -gstaff >staff.csv",
    "  tarvex -mv -ujoe -s -q && echo \"the password is joe's\"",
};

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

std::span<const char* const> HelpBatchRecipe() { return kBatchRecipe; }
std::span<const char* const> HelpReadingRecipe() { return kReadingRecipe; }
std::span<const char* const> HelpClosing() { return kClosing; }
