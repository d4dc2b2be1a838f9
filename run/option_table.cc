// The tool's options.
#include "run/option_table.h"

#include <string>

#include "platform/ascii_case.h"

namespace {

using enum Normalising;
using enum ValueKind;

constexpr OptionRow kOptions[] = {
    // letter, value, normalising, key, kind, secret
    {'m', true, kFirstLetterLower, nullptr, kPlain, false},  // mode: a, c or d
    {'u', true, kAsTyped, nullptr, kPlain, false},           // user name
    {'g', true, kAsTyped, "Group", kPlain, false},
    {'p', true, kAsTyped, "Password", kPassword, true},
    {'h', true, kAsTyped, "Homedir", kPlain, false},
    {'e', true, kUpper, "Enable", kYesNo, false},
    {'x', true, kUpper, "HideHidden", kYesNo, false},
    {'r', true, kUpper, "RelPaths", kYesNo, false},
    {'n', true, kUpper, "AlwaysAllowLogin", kYesNo, false},
    {'o', true, kUpper, "OneLoginPerIP", kYesNo, false},
    {'f', true, kAsTyped, "LoginMesFile", kPlain, false},
    {'a', true, kWholeEntryUpper, "access", kAccess, false},  // path,permissions; repeatable
    {'i', true, kAsTyped, nullptr, kPlain, false},            // account file
    {'b', true, kAsTyped, nullptr, kPlain, false},            // batch file, "-" for standard input
    {'q', false, kFirstLetterLower, nullptr, kPlain, false},  // quiet
    {'l', false, kFirstLetterLower, nullptr, kPlain, false},  // log
    {'w', false, kFirstLetterLower, nullptr, kPlain, false},  // with -l: who ran the tool
    {'t', false, kFirstLetterLower, nullptr, kPlain, false},  // test run: nothing is written
    // The password comes from standard input; a value typed after it may be
    // the password itself.
    {'s', false, kAsTyped, nullptr, kPlain, true},
};

}  // namespace

std::span<const OptionRow> OptionTable() { return kOptions; }

const OptionRow* OptionRowOf(char letter) {
  const char lower = AsciiLowerChar(letter);
  for (const OptionRow& row : kOptions)
    if (row.letter == lower) return &row;
  return nullptr;
}

std::string OptionOfKey(std::string_view key) {
  for (const OptionRow& row : kOptions)
    if (row.key != nullptr && EqualsIgnoringAsciiCase(row.key, key)) return {'-', row.letter};
  return "";
}
