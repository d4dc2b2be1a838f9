// Turning the command line into the option list.
#include "run/option_list.h"

#include "platform/ascii_case.h"
#include "run/option_table.h"
#include "run/run_state.h"

void ParseOptions(const std::vector<std::string>& parameters, StringList& options) {
  // Room for every entry and for the account file's: a password's entry is
  // made once, in its place, and never moved to a larger list.
  options.Reserve(options.EntryCount() + parameters.size() + 1);
  for (const std::string_view parameter : parameters) {
    const std::string name = AsciiLower(parameter.substr(0, 2));
    options.AppendEntry(name, parameter.size() > 2 ? parameter.substr(2) : std::string_view());
  }
  NormaliseOptions(options);
}

void ParseParameters(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    const OptionRow* row = OptionRowOfParameter(parameter);
    if (row != nullptr && row->run_switch != nullptr) Run.*(row->run_switch) = true;
  }
  ParseOptions(parameters, Run.OptionList);
}

void NormaliseOptions(StringList& options) {
  // Each name's first entry only: later duplicates keep their typed values.
  for (const OptionRow& row : OptionTable()) {
    const std::string name{'-', row.letter};
    if (row.normalising == Normalising::kFirstLetterLower)
      options.SetValueOf(name, AsciiLower(options.ValueOf(name).substr(0, 1)));
    else if (row.normalising == Normalising::kUpper)
      options.SetValueOf(name, AsciiUpper(options.ValueOf(name)));
  }
  // The count is taken after the removals above.
  const std::size_t count = options.EntryCount();
  for (const OptionRow& row : OptionTable()) {
    if (row.normalising != Normalising::kWholeEntryUpper) continue;
    const std::string name{'-', row.letter};
    for (std::size_t i = 0; i < count; ++i)
      if (AsciiLower(options.NameAt(i)) == name)
        options.ReplaceEntry(i, AsciiUpper(options.EntryAt(i)));
  }
}
