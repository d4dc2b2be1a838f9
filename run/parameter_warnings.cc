// Warnings for parameters that the tool ignores or most likely misreads.
#include "run/parameter_warnings.h"

#include <string_view>

#include "log/log_text.h"
#include "platform/ascii_case.h"

namespace {

constexpr std::string_view kPrefix = "tarvex: warning: ";
// Option letters that take a value, and those that take none.
constexpr std::string_view kValueLetters = "mupgheaxrnofi";
constexpr std::string_view kSwitchLetters = "qls";
constexpr std::string_view kModeWords[] = {"add", "change", "delete"};

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted.append(WithoutControlCharacters(text)).append("\"");
  return quoted;
}

}  // namespace

std::vector<std::string> ParameterWarnings(const std::vector<std::string>& parameters) {
  std::vector<std::string> warnings;
  const auto warn = [&warnings](const std::string& text) {
    warnings.push_back(std::string(kPrefix) + text);
  };
  // The option just before, when it was given without its value.
  std::string_view bare_option;
  bool mode_seen = false;
  for (const std::string& parameter : parameters) {
    const std::string_view previous = bare_option;
    bare_option = {};
    if (parameter.size() < 2 || parameter[0] != '-') {
      if (previous.empty())
        warn(Quoted(parameter) + " is not an option and is ignored");
      else if (AsciiLower(previous) == "-p")
        // The word is most likely the password: it is not repeated.
        warn("the word after " + Quoted(previous) +
             " is not an option and is ignored; a password goes right after \"-p\", with "
             "no blank");
      else
        warn(Quoted(parameter) + " is not an option and is ignored; did you mean " +
             Quoted(std::string(previous) + parameter) + "?");
      continue;
    }
    const char letter = AsciiLower(parameter.substr(1, 1))[0];
    const std::string_view option = std::string_view(parameter).substr(0, 2);
    const bool has_value = parameter.size() > 2;
    if (kSwitchLetters.find(letter) != std::string_view::npos) {
      // The value may be a password typed after "-s": it is not repeated.
      if (has_value) warn(Quoted(option) + " takes no value; what follows it is ignored");
    } else if (kValueLetters.find(letter) == std::string_view::npos) {
      warn(Quoted(parameter) + " is not an option of tarvex and is ignored");
    } else if (!has_value) {
      bare_option = option;
      if (letter == 'a')
        warn(Quoted(option) + " has no value: it writes an empty access entry");
      else
        warn(Quoted(option) + " has no value and is ignored");
    } else if (letter == 'm' && !mode_seen) {
      // Only the first letter of the first mode counts.
      const std::string word = AsciiLower(std::string_view(parameter).substr(2));
      for (const std::string_view mode : kModeWords)
        if (mode[0] == word[0] && mode.substr(0, word.size()) != word)
          warn(Quoted(parameter) + " is read as mode " + word.substr(0, 1) + " (" +
               std::string(mode) + ")");
    }
    if (letter == 'm') mode_seen = true;
  }
  return warnings;
}
