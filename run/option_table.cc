// The tool's options.
#include "run/option_table.h"

#include <string>

#include "platform/ascii_case.h"
#include "run/run_state.h"

namespace {

using enum Normalising;
using enum ValueKind;

using enum OptionScope;

constexpr OptionRow kOptions[] = {
    // letter, value, normalising, key, kind, secret, scope, brings passwords, run switch
    {'m', true, kFirstLetterLower, nullptr, kPlain, false, kOperation, false, nullptr},  // a, c or d
    {'u', true, kAsTyped, nullptr, kPlain, false, kOperation, false, nullptr},  // user name
    {'g', true, kAsTyped, "Group", kPlain, false, kOperation, false, nullptr},
    {'p', true, kAsTyped, "Password", kPassword, true, kOperation, true, nullptr},
    {'h', true, kAsTyped, "Homedir", kPlain, false, kOperation, false, nullptr},
    {'e', true, kUpper, "Enable", kYesNo, false, kOperation, false, nullptr},
    {'x', true, kUpper, "HideHidden", kYesNo, false, kOperation, false, nullptr},
    {'r', true, kUpper, "RelPaths", kYesNo, false, kOperation, false, nullptr},
    {'n', true, kUpper, "AlwaysAllowLogin", kYesNo, false, kOperation, false, nullptr},
    {'o', true, kUpper, "OneLoginPerIP", kYesNo, false, kOperation, false, nullptr},
    {'f', true, kAsTyped, "LoginMesFile", kPlain, false, kOperation, false, nullptr},
    // path,permissions; repeatable
    {'a', true, kWholeEntryUpper, "access", kAccess, false, kOperation, false, nullptr},
    {'i', true, kAsTyped, nullptr, kPlain, false, kRun, false, nullptr},  // account file
    // batch file, "-" for standard input; its lines may hold passwords
    {'b', true, kAsTyped, nullptr, kPlain, false, kRun, true, nullptr},
    {'q', false, kFirstLetterLower, nullptr, kPlain, false, kRun, false, &RunState::QuietSwitch},
    {'l', false, kFirstLetterLower, nullptr, kPlain, false, kRun, false, &RunState::LogSwitch},
    // with -l: the log names who ran the tool
    {'w', false, kFirstLetterLower, nullptr, kPlain, false, kRun, false, &RunState::RunUserSwitch},
    // test run: nothing is written
    {'t', false, kFirstLetterLower, nullptr, kPlain, false, kRun, false, &RunState::TestRunSwitch},
    // The password comes from standard input; a value typed after it may be
    // the password itself.
    {'s', false, kAsTyped, nullptr, kPlain, true, kRun, true, &RunState::PasswordInputSwitch},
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

const OptionRow* OptionRowOfParameter(std::string_view parameter) {
  if (parameter.size() < 2 || parameter[0] != '-') return nullptr;
  return OptionRowOf(parameter[1]);
}
