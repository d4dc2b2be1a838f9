// The usage text and the numbered error report.
#include "run/usage.h"

#include <string>

#include "log/log_text.h"
#include "log/run_log.h"
#include "platform/console.h"
#include "platform/runtime_error.h"
#include "run/input_password.h"
#include "run/run_state.h"

namespace {

// Printed line by line on standard output before any error report, and only when not quiet. The
// empty strings print as blank lines.
constexpr const char* kUsageLines[] = {
    "tarvex  Copyright (c) 2026 the tarvex developers",
    "Usage: tarvex -mx -uxxx [...]",
    "Where  -m mode (a/c/d = add/change/delete)",
    "       -u<username>         -e<yes/no> acct enabled",
    "       -p<password>         -r<yes/no> relative paths",
    "       -g<group>            -x<yes/no> hide hidden",
    "       -h<homedir>          -o<yes/no> one login per IP",
    "       -i<ini file>         -f<message file>",
    "TO DO! -a<path,permissions> Files: r=read w=write m=delete e=execute",
    "               (RWMELCDP)   Dirs:  l=list c=make  d=remove p=inherit",
    "       -q quiet mode",
    "       -l log to file   : (tarvex.log)",
    "",
    "Parameter order doesnt matter. Case does NOT matter for param letters",
    "Items with spaces, enclose in \" \".  Extra parameters are ignored",
    "",
};

}  // namespace

// Reports the command line's own options, with a "-p" value shown as typed on the console.
void UsageAndHalt(int code, std::string_view message) {
  UsageAndHalt(code, message, {Run.OptionList, false});
}

// The order matters. Usage and the report go to standard output, then the test-run notice, then
// the hints on standard error. Only the notice is written in quiet mode. Code 0 writes neither
// report, notice nor hints.
void UsageAndHalt(int code, std::string_view message, const ReportedOptions& reported) {
  if (!Run.QuietSwitch) {
    for (const char* line : kUsageLines) WriteConsoleLine(line);
    if (code != 0) ReportError(code, message, reported);
  }
  if (Run.TestRunSwitch && code != 0) WriteErrorLine(kTestRunNotice);
  if (!Run.QuietSwitch && code != 0)
    for (const std::string& hint : reported.hints) WriteErrorLine(hint);
  // A log that was asked for but never opened is left alone.
  if (RunLogIsOpen()) CloseRunLog();
  // Clears a password read from standard input before EndProcess, so every refusal path drops it,
  // quiet or not.
  WipeInputPassword();
  EndProcess(code);
}

// The message comes from the refusal table, so an unknown code reports an empty text.
void RefuseRun(int code) { UsageAndHalt(code, RefusalMessage(code)); }

void RefuseRun(int code, const ReportedOptions& reported) {
  UsageAndHalt(code, RefusalMessage(code), reported);
}

void ReportError(int code, std::string_view message, const ReportedOptions& reported) {
  const StringList& options = reported.options;
  const std::string number = std::to_string(code);
  const std::string user = options.ValueOf("-u");
  const std::string typed = options.ValueOf("-p");
  // A password read from standard input is never shown, on the console
  // either.
  std::string password = typed;
  // Without "-p", the field is masked only when a password was read from standard input; otherwise
  // it stays empty. With "-p", it is masked only when the caller asks, as for a batch line. So
  // "-pabc" on the command line shows "Pass  :abc".
  if (typed.empty() ? InputPasswordRead() : reported.password_masked) password = kMaskedPassword;
  const std::string group = options.ValueOf("-g");
  const std::string mode = options.ValueOf("-m");
  const std::string account_file = options.ValueOf("-i");

  // For example, code 108 prints "ERROR 108: User Not Found".
  WriteConsoleLine("ERROR " + number + ": " + std::string(message));
  WriteConsoleLine("User  :" + user);
  // The console shows a password typed on the command line as typed: only
  // its typist sees it.
  WriteConsoleLine("Pass  :" + password);
  WriteConsoleLine("Group :" + group);
  WriteConsoleLine("Mode  :" + mode);
  WriteConsoleLine("INI   :" + account_file);

  LogLine("ERROR :" + number + ":" + std::string(message));
  LogLine("  USER  :" + user);
  // The log never holds a password. It gets the masked text whenever one would show, and nothing
  // otherwise.
  LogLine(std::string("  PASS  :") + (password.empty() ? "" : kMaskedPassword));
  LogLine("  GROUP :" + group);
  LogLine("  MODE  :" + mode);
  LogLine("  INI   :" + account_file);
}
