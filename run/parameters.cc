// Turning the command line into the option list.
#include "run/parameters.h"

#include "platform/ascii_case.h"
#include "run/run_state.h"

// Each parameter becomes "name=value", the name being its first two characters lower-cased and the
// value the rest, empty for two characters or fewer: "-UJDoe" gives "-u=JDoe".
void ParseParameters(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    const std::string name = AsciiLower(std::string_view(parameter).substr(0, 2));
    const std::string value = parameter.size() > 2 ? parameter.substr(2) : std::string();
    Run.OptionList.AppendEntry(name + "=" + value);
    if (name == "-l") Run.LogSwitch = true;
    if (name == "-q") Run.QuietSwitch = true;
    if (name == "-s") Run.PasswordInputSwitch = true;
  }
  // Normalising runs once every parameter is appended, so it works on the first entry of each
  // name.
  NormaliseOptions();
}

void NormaliseOptions() {
  StringList& options = Run.OptionList;
  // Only the first character is kept, lower-cased: "-m=Delete" becomes "-m=d".
  for (const char* name : {"-m", "-q", "-l"})
    options.SetValueOf(name, AsciiLower(options.ValueOf(name).substr(0, 1)));
  for (const char* name : {"-e", "-x", "-r", "-n", "-o"})
    options.SetValueOf(name, AsciiUpper(options.ValueOf(name)));
  const std::size_t count = options.EntryCount();
  for (std::size_t i = 0; i < count; ++i) {
    // Names are compared lower-cased because an entry already replaced reads "-A"; the whole entry
    // is upper-cased, turning "-a=c:\data,rwl" into "-A=C:\DATA,RWL".
    if (AsciiLower(options.NameAt(i)) == "-a")
      options.ReplaceEntry(i, AsciiUpper(options.EntryAt(i)));
  }
}
