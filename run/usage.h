// The usage text and the numbered error report: the run's one way out on a
// refused request.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/string_list.h"
#include "run/refusals.h"

// What every test run ("-t") says on standard error, refused or not.
inline constexpr std::string_view kTestRunNotice = "tarvex: test run: nothing was written";

// What an error report shows: the options of the operation refused (the
// command line's, or a batch line's), and whether a password it gives
// ("-p") is masked on standard output too, as a batch's passwords are. A
// password read from standard input is never shown. The hints, what to do
// next, go to standard error after everything else the refusal says there,
// unless quiet.
struct ReportedOptions {
  const StringList& options;
  bool password_masked = false;
  std::span<const std::string> hints = {};
};

// Unless quiet: prints the usage text and, for a non-zero code, the error
// report of the command line's options. Closes the run log when it is open,
// then ends the process with the code as exit status. Never returns.
[[noreturn]] void UsageAndHalt(int code, std::string_view message);

// The same, the error report showing the options given.
[[noreturn]] void UsageAndHalt(int code, std::string_view message, const ReportedOptions& reported);

// UsageAndHalt with the refusal's code and its text (refusals.h).
[[noreturn]] void RefuseRun(int code);
[[noreturn]] void RefuseRun(int code, const ReportedOptions& reported);

// Writes the error block to the console and to the log. Called only by
// UsageAndHalt.
void ReportError(int code, std::string_view message, const ReportedOptions& reported);
