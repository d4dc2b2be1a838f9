// A batch of operations.
#include "run/batch.h"

#include "platform/ascii_case.h"
#include "platform/batch_source.h"
#include "platform/console.h"
#include "platform/parameters.h"
#include "platform/secret_memory.h"
#include "platform/secret_text.h"
#include "platform/terminal_text.h"
#include "run/csv_batch.h"
#include "run/option_list.h"
#include "run/option_table.h"
#include "run/parameter_warnings.h"
#include "run/refusals.h"
#include "run/run_state.h"
#include "run/usage.h"

namespace {

constexpr std::string_view kWarningPrefix = "tarvex: warning: ";

// Ends the run with 107, naming the batch and, when there are, the line and
// the column.
[[noreturn]] void RefuseBatch(const std::string& source, std::size_t line,
                              const std::string& reason, std::size_t column = 0) {
  std::string where = "tarvex: batch " + BatchName(source);
  if (line > 0) where += " line " + std::to_string(line);
  if (column > 0) where += " column " + std::to_string(column);
  WriteErrorLine(where + ": " + reason + "; nothing was written");
  RefuseRun(kExitBadBatch);
}

}  // namespace

std::string BatchName(const std::string& source) {
  return source == "-" ? std::string("standard input") : Printable(source);
}

std::vector<Operation> BatchOperations(const std::string& source) {
  if (Run.PasswordInputSwitch) {
    WriteErrorLine("tarvex: password not usable: a batch takes its passwords from its lines, "
                   "not from \"-s\"");
    RefuseRun(kExitBadPassword);
  }
  // The command line gives the batch and what applies to all of it; an
  // operation's options there would be left unused.
  for (std::size_t i = 0; i < Run.OptionList.EntryCount(); ++i) {
    const std::string name = Run.OptionList.NameAt(i);
    const OptionRow* row = OptionRowOfParameter(name);
    if (row == nullptr || row->scope != OptionScope::kRun)
      RefuseBatch(source, 0, "the command line of a batch takes no \"" + name +
                                 "\": an operation's options go on its line");
  }

  std::string text;
  std::string reason;
  if (!(source == "-" ? ReadBatchInput(text, reason) : ReadBatchFile(source, text, reason)))
    // Run through sudo as the file's owner, the tool opens the file with the
    // owner's rights, not its caller's: the caller's own shell can open it.
    RefuseBatch(source, 0, "cannot be read: " + reason +
                               (source == "-" ? "" : "; through sudo, give it as -b- < FILE"));

  // The text is cut one line at a time, each line made an operation at
  // once, and no line's words are kept past it. A line further on may make
  // the batch unusable: the warnings are shown only once every line is
  // cut, and the passwords of the operations made are wiped at a refusal.
  BatchTextProblem problem;
  const bool csv = IsCsvBatchText(text);
  std::vector<Operation> operations;
  operations.reserve(MostBatchLines(text));
  std::vector<std::string> warnings;
  bool has_password = false;
  const auto take = [&](BatchLine& line) {
    if (!Run.QuietSwitch)
      for (const std::string& warning :
           csv ? ParameterWarnings(line.words, WordNaming::kByColumn, line.columns)
               : ParameterWarnings(line.words, WordNaming::kByPlace))
        warnings.push_back("tarvex: batch " + BatchName(source) + " line " +
                           std::to_string(line.number) + ": warning: " +
                           warning.substr(kWarningPrefix.size()));
    StringList options;
    ParseOptions(line.words, options);
    for (std::string& word : line.words) WipeSecret(word.data(), word.size());
    operations.push_back(OperationOf(std::move(options), line.number));
    has_password = has_password || !PasswordOf(operations.back().request).empty();
  };
  if (!(csv ? CutCsvBatchText(text, problem, take) : CutBatchText(text, problem, take))) {
    // The text and the operations held the passwords: none is kept.
    for (Operation& operation : operations)
      for (RequestValue& value : operation.request.values)
        if (value.kind == ValueKind::kPassword) WipeSecret(value.value.data(), value.value.size());
    WipeSecret(text.data(), text.size());
    std::string().swap(text);
    WipeStackBelow();
    RefuseBatch(source, problem.number, problem.reason, problem.column);
  }
  for (const std::string& warning : warnings) WriteErrorLine(warning);
  // The text held the passwords: it is not kept.
  WipeSecret(text.data(), text.size());
  std::string().swap(text);
  // Copying the passwords may have left them in registers saved below.
  WipeStackBelow();
  if (has_password && source != "-" && !Run.QuietSwitch && ReadableByOthers(source))
    WriteErrorLine("tarvex: warning: batch " + BatchName(source) +
                   " holds passwords and users other than its owner may read it");
  return operations;
}
