// What a refused run adds on standard error: what to do next.
#include "run/refusal_hints.h"

#include "platform/file_system.h"
#include "platform/parameters.h"
#include "platform/sample_file.h"
#include "platform/terminal_text.h"
#include "run/run_state.h"

std::vector<std::string> MissingAccountFileHints(const MissingAccountFile& facts, PathStyle style) {
  std::vector<std::string> hints;
  hints.push_back("tarvex: no account file at " + Printable(facts.looked_at));
  if (DirectoryPart(facts.name, style).empty()) {
    const std::string beside =
        "beside the tool, in " + Printable(facts.tool_folder) + ", not in the current folder";
    if (facts.by_default)
      hints.push_back("tarvex: without -i the account file is " + Printable(facts.name) + " " +
                      beside);
    else
      hints.push_back("tarvex: a name without a folder is looked for " + beside);
    if (facts.in_current_folder) {
      // The current folder named as the style spells it: on Windows "/" is
      // no separator to the tool, and the name would be looked for beside
      // it again.
      const std::string here = style == PathStyle::Windows ? ".\\" : "./";
      std::string option = "-i" + here + facts.name;
      if (option.find_first_of(" \t") != std::string::npos) option = "\"" + option + "\"";
      hints.push_back("tarvex: the current folder holds " + Printable(facts.name) +
                      ": to use it, give " + Printable(option));
    }
  }
  if (!facts.sample.empty())
    hints.push_back("tarvex: a sample account file to start from: " + Printable(facts.sample));
  return hints;
}

std::string UserExistsHint() { return "tarvex: the account exists already; to change it, use -mc"; }

MissingAccountFile MissingAccountFileFacts(std::string_view name, std::string_view default_name,
                                           const std::string& looked_at) {
  MissingAccountFile facts;
  facts.by_default = name.empty();
  facts.name = std::string(facts.by_default ? default_name : name);
  facts.looked_at = looked_at;
  facts.tool_folder = DirectoryPart(ExecutablePath());
  // A relative name is opened from the current folder.
  facts.in_current_folder = DirectoryPart(facts.name).empty() && FileSeemsThere(facts.name);
  const std::string sample = SampleAccountFilePath();
  if (FileSeemsThere(sample)) facts.sample = sample;
  return facts;
}

std::vector<std::string> MissingAccountFileHintsOfRun() {
  if (Run.QuietSwitch) return {};
  return MissingAccountFileHints(
      MissingAccountFileFacts(Run.AccountFileGiven, kDefaultAccountFile, Run.AccountFileName),
      NativePathStyle());
}
