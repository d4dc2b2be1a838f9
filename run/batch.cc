// A batch of operations: checked, applied to one staged copy, committed once.
#include "run/batch.h"

#include <chrono>
#include <optional>

#include "account/account_store.h"
#include "account/account_update.h"
#include "log/run_log.h"
#include "platform/ascii_case.h"
#include "platform/batch_source.h"
#include "platform/console.h"
#include "platform/parameters.h"
#include "platform/password_input.h"
#include "platform/status_line.h"
#include "run/account_options.h"
#include "run/option_list.h"
#include "run/parameter_warnings.h"
#include "run/run_state.h"
#include "run/usage.h"

namespace {

constexpr std::string_view kWarningPrefix = "tarvex: warning: ";

// Options that only the command line gives: they apply to the whole batch.
constexpr std::string_view kCommandLineOnly[] = {"-i", "-l", "-q", "-b", "-s", "-t"};

constexpr bool IsBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

struct Operation {
  std::size_t number = 0;
  StringList options;
  AccountRequest request;
};

// The batch's name as messages show it.
std::string BatchName(const std::string& source) {
  return source == "-" ? std::string("standard input") : source;
}

// Shows how far the apply has come, on standard error at a terminal, after
// the first second; the line is rewritten in place and cleared at the end.
class Progress {
 public:
  Progress(std::size_t total, bool wanted) : total_(total), wanted_(wanted && ErrorIsTerminal()) {}
  void Done(std::size_t done) {
    if (!wanted_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
      return;
    last_ = now;
    ShowStatusLine("tarvex: " + std::to_string(done) + " of " + std::to_string(total_) +
                   " operations done");
  }
  void Clear() { ClearStatusLine(); }

 private:
  std::size_t total_;
  bool wanted_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_ = start_;
};

// Ends the run with 107, naming the batch and, when there is one, the line.
[[noreturn]] void RefuseBatch(const std::string& source, std::size_t line,
                              const std::string& reason) {
  std::string where = "tarvex: batch " + BatchName(source);
  if (line > 0) where += " line " + std::to_string(line);
  WriteErrorLine(where + ": " + reason + "; nothing was written");
  UsageAndHalt(kExitBadBatch, "Bad Parameter - Batch not usable.");
}

// Ends the run with a line's refusal, reported as that line's single run
// would report it.
[[noreturn]] void RefuseLine(const std::string& source, Operation& operation, int code,
                             std::string_view message, const std::string& detail) {
  std::string where = "tarvex: batch " + BatchName(source) + " line " +
                      std::to_string(operation.number) + ": ";
  if (!detail.empty()) WriteErrorLine(where + detail);
  WriteErrorLine(where + "refused (" + std::to_string(code) + "); nothing was written");
  operation.options.SetValueOf("-i", Run.AccountFileName);
  Run.OptionList = std::move(operation.options);
  UsageAndHalt(code, message);
}

}  // namespace

std::vector<BatchLine> CutBatchText(std::string_view text, BatchTextProblem& problem) {
  std::vector<BatchLine> lines;
  std::size_t number = 0;
  std::size_t at = 0;
  // Editors on Windows may open a file with a UTF-8 byte-order mark; it is
  // no part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) {
      problem = {number, "the line holds a NUL byte"};
      return lines;
    }
    if (line.size() > kLongestBatchLine) {
      problem = {number, "the line is longer than " + std::to_string(kLongestBatchLine) +
                             " bytes"};
      return lines;
    }
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#' || line[first] == ';') continue;
    BatchLine cut{number, CutCommandLine(line)};
    for (const std::string& word : cut.words) {
      const std::string name = AsciiLower(std::string_view(word).substr(0, 2));
      for (const std::string_view only : kCommandLineOnly) {
        if (name != only) continue;
        std::string reason = "the option ";
        reason.append(only).append(" is given on the command line only, for the whole batch");
        problem = {number, std::move(reason)};
        return lines;
      }
    }
    lines.push_back(std::move(cut));
  }
  return lines;
}

void RunBatch(const std::string& source) {
  Run.BatchSwitch = true;
  if (Run.PasswordInputSwitch) {
    WriteErrorLine("tarvex: password not usable: a batch takes its passwords from its lines, "
                   "not from \"-s\"");
    UsageAndHalt(kExitBadPassword, "Bad Parameter - Password not usable.");
  }
  // The command line gives the batch and what applies to all of it; an
  // operation's options there would be left unused.
  for (std::size_t i = 0; i < Run.OptionList.EntryCount(); ++i) {
    const std::string name = Run.OptionList.NameAt(i);
    if (name != "-b" && name != "-i" && name != "-q" && name != "-l" && name != "-t")
      RefuseBatch(source, 0, "the command line of a batch takes no \"" + name +
                                 "\": an operation's options go on its line");
  }

  std::string text;
  std::string reason;
  if (!(source == "-" ? ReadBatchInput(text, reason) : ReadBatchFile(source, text, reason)))
    RefuseBatch(source, 0, "cannot be read: " + reason);

  BatchTextProblem problem;
  std::vector<BatchLine> lines = CutBatchText(text, problem);
  // The text held the passwords: it is not kept.
  WipeSecret(text.data(), text.size());
  if (problem.number > 0) RefuseBatch(source, problem.number, problem.reason);

  // Every line is checked as its run would be before anything else.
  std::vector<Operation> operations;
  operations.reserve(lines.size());
  bool has_password = false;
  for (BatchLine& line : lines) {
    Operation operation;
    operation.number = line.number;
    if (!Run.QuietSwitch)
      for (const std::string& warning : ParameterWarnings(line.words, WordNaming::kByPlace))
        WriteErrorLine("tarvex: batch " + BatchName(source) + " line " +
                       std::to_string(line.number) + ": warning: " +
                       warning.substr(kWarningPrefix.size()));
    ParseOptions(line.words, operation.options);
    for (std::string& word : line.words) WipeSecret(word.data(), word.size());
    const std::optional<AccountMode> mode = AccountModeOf(operation.options.ValueOf("-m"));
    if (!mode)
      RefuseLine(source, operation, kExitBadMode, "Bad Mode Parameter - Mode not supported.", "");
    operation.request = RequestFromOptions(operation.options, *mode);
    const RequestRefusal refusal = RefusalBeforeTheFile(operation.request);
    if (refusal.code != 0)
      RefuseLine(source, operation, refusal.code, refusal.message, refusal.detail);
    has_password = has_password || !PasswordOf(operation.request).empty();
    operations.push_back(std::move(operation));
  }
  lines.clear();
  if (has_password && source != "-" && !Run.QuietSwitch && ReadableByOthers(source))
    WriteErrorLine("tarvex: warning: batch " + source +
                   " holds passwords and users other than its owner may read it");

  // Applied in order to one staged copy under one lock: each operation sees
  // the ones before it.
  AccountStore* store = OpenAccountFile(Run.AccountFileName, Run.TestRunSwitch);
  // Removed since the run found it: nothing was made in its place.
  if (store == nullptr) UsageAndHalt(kExitNoAccountFile, "INI File Not Found");
  std::vector<std::string> sections;
  sections.reserve(operations.size());
  for (const Operation& operation : operations) sections.push_back(SectionOf(operation.request));
  PrepareSections(*store, sections);
  sections = {};

  Progress progress(operations.size(), !Run.QuietSwitch);
  for (std::size_t i = 0; i < operations.size(); ++i) {
    Operation& operation = operations[i];
    // One password at a time: the library need not be safe for threads.
    const bool applied = ApplyRequest(*store, operation.request,
                                      [&] { return EncodedPasswordOf(operation.request); });
    if (!applied) {
      progress.Clear();
      ReleaseAccountFile(store);
      RefuseLine(source, operation, kExitUserExists, "User Already Exists", "");
    }
    progress.Done(i + 1);
  }
  progress.Clear();
  if (Run.TestRunSwitch)
    CheckAndReleaseAccountFile(store);
  else
    CloseAccountFile(store);

  for (const Operation& operation : operations) {
    const std::string message = ResultMessageOf(operation.request);
    if (!Run.QuietSwitch) WriteConsoleLine(message);
    LogLine(message + " (" + operation.request.user + ")");
  }
}
