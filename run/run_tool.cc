// The run sequence.
#include "run/run_tool.h"

#include <vector>

#include "log/run_log.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/lock_wait.h"
#include "platform/parameters.h"
#include "platform/paths.h"
#include "run/batch.h"
#include "run/help.h"
#include "run/input_password.h"
#include "run/logged_command_line.h"
#include "run/operations.h"
#include "run/option_list.h"
#include "run/parameter_warnings.h"
#include "run/reading_modes.h"
#include "run/refusal_hints.h"
#include "run/run_state.h"
#include "run/usage.h"

namespace {

// The account file named by "-i" (or the default), beside the executable
// when the name has no directory part of its own.
std::string ResolveAccountFileName() {
  std::string name = Run.AccountFileGiven;
  if (name.empty()) name = kDefaultAccountFile;
  if (DirectoryPart(name).empty()) name = DirectoryPart(ExecutablePath()) + name;
  return name;
}

}  // namespace

void RunTool() {
  Run.LogSwitch = false;
  Run.QuietSwitch = false;
  Run.PasswordInputSwitch = false;
  Run.TestRunSwitch = false;
  Run.RunUserSwitch = false;
  Run.OptionList.Clear();

  ProtectPasswordParameters(CommandParameters());
  ParseParameters(CommandParameters());
  SetLockWaitNotice(!Run.QuietSwitch);
  // Refused as an unusable command line otherwise, so answering it changes
  // nothing that works.
  if (const HelpRequest help = AskedForHelp(CommandParameters()); help != HelpRequest::None)
    ShowHelpAndHalt(help);
  if (!Run.QuietSwitch)
    for (const std::string& warning : ParameterWarnings(CommandParameters()))
      WriteErrorLine(warning);
  if (Run.OptionList.EntryCount() == 0) UsageAndHalt(kExitUsage, "");

  // A test run leaves the log as it is too.
  if (Run.LogSwitch && !Run.TestRunSwitch) {
    OpenRunLog(LoggedCommandLine(ExecutablePath(), CommandParameters()));
    if (Run.RunUserSwitch) LogRunUser();
  }

  Run.AccountFileGiven = Run.OptionList.ValueOf("-i");
  Run.AccountFileName = ResolveAccountFileName();
  Run.OptionList.SetValueOf("-i", Run.AccountFileName);

  // One operation from the command line, or a batch of them.
  const std::string batch = Run.OptionList.ValueOf("-b");
  std::vector<Operation> operations;
  if (batch.empty())
    operations.push_back(OperationOf(Run.OptionList, 0));
  else
    operations = BatchOperations(batch);
  const std::string batch_name = batch.empty() ? std::string() : BatchName(batch);

  if (!FileExists(Run.AccountFileName)) {
    const std::vector<std::string> hints = MissingAccountFileHintsOfRun();
    if (operations.empty()) RefuseRun(kExitNoAccountFile, {Run.OptionList, false, hints});
    RefuseOperation(operations.front(), kExitNoAccountFile, "", batch_name, hints);
  }
  LogLine("INI File Found :" + Run.AccountFileName);

  if (batch.empty() && IsReadingMode(Run.OptionList.ValueOf("-m")))
    RunReadingMode(operations.front());
  else
    RunOperations(operations, batch_name);
  if (Run.TestRunSwitch) WriteErrorLine(kTestRunNotice);
  if (RunLogIsOpen()) CloseRunLog();
}
