// Fuzzes parsing and normalising the option list: parameters are the input
// split at NUL bytes. Every entry has a name and "=", the switches follow
// the parameters, and every access entry ends upper-cased. The warnings
// about the parameters are whole lines with their prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "run/option_list.h"
#include "run/parameter_warnings.h"
#include "run/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parameters;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (!current.empty()) parameters.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) parameters.push_back(current);

  Run = RunState{};
  ParseParameters(parameters);

  bool log = false;
  bool quiet = false;
  bool input = false;
  for (const std::string& parameter : parameters) {
    const std::string name = AsciiLower(parameter.substr(0, 2));
    log = log || name == "-l";
    quiet = quiet || name == "-q";
    input = input || name == "-s";
  }
  if (Run.LogSwitch != log || Run.QuietSwitch != quiet || Run.PasswordInputSwitch != input)
    std::abort();
  if (Run.OptionList.EntryCount() > parameters.size()) std::abort();
  for (std::size_t i = 0; i < Run.OptionList.EntryCount(); ++i) {
    if (Run.OptionList.EntryAt(i).find('=') == std::string::npos) std::abort();
  }
  // "-a" entries are upper-cased whole, every one of them.
  for (std::size_t i = 0; i < Run.OptionList.EntryCount(); ++i) {
    const std::string& entry = Run.OptionList.EntryAt(i);
    if (AsciiLower(entry.substr(0, 2)) == "-a" && entry != AsciiUpper(entry)) std::abort();
  }
  for (const std::string& warning : ParameterWarnings(parameters)) {
    if (warning.rfind("tarvex: warning: ", 0) != 0) std::abort();
    for (const char c : warning)
      if (static_cast<unsigned char>(c) < 32) std::abort();
  }
  return 0;
}
