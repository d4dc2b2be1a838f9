// Warnings for parameters that the tool ignores or most likely misreads.
#include "run/parameter_warnings.h"

#include <string_view>

#include "log/log_text.h"
#include "platform/ascii_case.h"
#include "run/option_table.h"

namespace {

constexpr std::string_view kPrefix = "tarvex: warning: ";
constexpr std::string_view kModeWords[] = {"add", "change", "delete", "list", "verify"};

// The option a parameter names ("-" and its letter lower-cased), or empty.
std::string OptionName(std::string_view parameter) {
  if (parameter.size() < 2 || parameter[0] != '-') return "";
  return AsciiLower(parameter.substr(0, 2));
}

// Which of the parameters naming the option the option list reads: the
// first, except that normalising removes a first one without a value from
// an option it normalises, and the next one then counts.
std::size_t CountingIndex(const std::vector<std::string>& parameters, const OptionRow& row) {
  const std::string name{'-', row.letter};
  std::size_t first = parameters.size();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (OptionName(parameters[i]) != name) continue;
    if (first == parameters.size()) {
      first = i;
      if (parameters[i].size() > 2 || row.normalising == Normalising::kAsTyped) return i;
      continue;
    }
    return i;
  }
  return first;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted.append(WithoutControlCharacters(text)).append("\"");
  return quoted;
}

}  // namespace

std::vector<std::string> ParameterWarnings(const std::vector<std::string>& parameters,
                                           WordNaming naming,
                                           std::span<const std::size_t> columns) {
  std::vector<std::string> warnings;
  const auto warn = [&warnings](const std::string& text) {
    warnings.push_back(std::string(kPrefix) + text);
  };
  // The parameter at index i as the warning names it.
  const auto word = [&parameters, naming, columns](std::size_t i) {
    switch (naming) {
      case WordNaming::kQuoted: return Quoted(parameters[i]);
      case WordNaming::kByPlace: return "word " + std::to_string(i + 1);
      case WordNaming::kByColumn: break;
    }
    return "column " + std::to_string(columns[i]);
  };
  // The option just before, when it was given without its value.
  std::string_view bare_option;
  bool mode_seen = false;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string& parameter = parameters[i];
    const std::string_view previous = bare_option;
    bare_option = {};
    if (parameter.size() < 2 || parameter[0] != '-') {
      if (previous.empty())
        warn(word(i) + " is not an option and is ignored");
      else if (AsciiLower(previous) == "-p")
        // The word is most likely the password: it is not repeated.
        warn("the word after " + Quoted(previous) +
             " is not an option and is ignored; a password goes right after \"-p\", with "
             "no blank");
      else if (naming == WordNaming::kQuoted)
        warn(word(i) + " is not an option and is ignored; did you mean " +
             Quoted(std::string(previous) + parameter) + "?");
      else
        warn(word(i) + " is not an option and is ignored; did you mean to write it right after " +
             Quoted(previous) + ", with no blank?");
      continue;
    }
    const char letter = AsciiLower(parameter.substr(1, 1))[0];
    const std::string_view option = std::string_view(parameter).substr(0, 2);
    const bool has_value = parameter.size() > 2;
    const OptionRow* row = OptionRowOf(letter);
    if (row != nullptr && !row->takes_value) {
      // The value may be a password typed after "-s": it is not repeated.
      if (has_value) warn(Quoted(option) + " takes no value; what follows it is ignored");
    } else if (row == nullptr) {
      warn(word(i) + " is not an option of tarvex and is ignored");
    } else if (!has_value) {
      bare_option = option;
      if (letter == 'a' && naming == WordNaming::kByColumn)
        warn(word(i) + " is empty before a later access column's value: it writes an empty "
                       "access entry");
      else if (letter == 'a')
        warn(Quoted(option) + " has no value: it writes an empty access entry");
      else
        warn(Quoted(option) + " has no value and is ignored");
    } else if (letter == 'm' && !mode_seen) {
      // Only the first letter of the first mode counts.
      const std::string typed = AsciiLower(std::string_view(parameter).substr(2));
      for (const std::string_view mode : kModeWords)
        if (mode[0] == typed[0] && mode.substr(0, typed.size()) != typed)
          warn(word(i) + " is read as mode " + typed.substr(0, 1) + " (" + std::string(mode) +
               ")");
    }
    if (letter == 'm') mode_seen = true;
  }

  // "-w" only adds to the log.
  const auto first_of = [&parameters](std::string_view name) {
    for (std::size_t i = 0; i < parameters.size(); ++i)
      if (OptionName(parameters[i]) == name) return i;
    return parameters.size();
  };
  if (const std::size_t w = first_of("-w");
      w < parameters.size() && first_of("-l") == parameters.size())
    warn(Quoted(std::string_view(parameters[w]).substr(0, 2)) +
         " names who ran the tool in the log: without \"-l\" it does nothing");

  // An operation's options that the reading modes do not read.
  if (const std::size_t m = CountingIndex(parameters, *OptionRowOf('m'));
      m < parameters.size() && parameters[m].size() > 2) {
    const char mode = AsciiLowerChar(parameters[m][2]);
    const std::string_view read = mode == 'l' ? "mug" : mode == 'v' ? "mups" : "";
    const std::string_view doing = mode == 'l' ? "listing accounts" : "verifying a password";
    std::string warned;
    for (const std::string& parameter : parameters) {
      const OptionRow* row = read.empty() ? nullptr : OptionRowOfParameter(parameter);
      if (row == nullptr) continue;
      if (row->scope != OptionScope::kOperation && row->letter != 's') continue;
      if (read.find(row->letter) != std::string_view::npos ||
          warned.find(row->letter) != std::string::npos)
        continue;
      warned += row->letter;
      warn(Quoted(std::string_view(parameter).substr(0, 2)) + " is not read when " +
           std::string(doing) + " and is ignored");
    }
  }

  // Values that are stored, but most likely not as meant; and options
  // given more than once, of which one counts.
  for (const OptionRow& row : OptionTable()) {
    if (!row.takes_value) continue;
    const std::string name{'-', row.letter};
    std::size_t given = 0;
    for (const std::string& parameter : parameters) given += OptionName(parameter) == name;
    if (given == 0) continue;
    if (row.kind == ValueKind::kAccess) {
      for (std::size_t i = 0; i < parameters.size(); ++i)
        if (OptionName(parameters[i]) == name && parameters[i].size() > 2 &&
            parameters[i].find(',', 2) == std::string::npos)
          warn(word(i) +
               " has no comma: an access entry is the path, a comma and the permissions, in "
               "one value");
      continue;
    }
    const std::size_t counting = CountingIndex(parameters, row);
    const std::string& counted = parameters[counting];
    if (row.kind == ValueKind::kYesNo && counted.size() > 2) {
      const char first = AsciiUpperChar(counted[2]);
      if (first != 'Y' && first != 'N')
        warn((naming == WordNaming::kQuoted ? word(counting) : "the value of " + word(counting)) +
             " starts with neither Y nor N: " + row.key + " is stored as NO");
    }
    if (given > 1) {
      std::string which;
      if (row.secret) {
        std::size_t place = 0;
        for (std::size_t i = 0; i <= counting; ++i) place += OptionName(parameters[i]) == name;
        which = place == 1 ? "the first" : "the second";
      } else {
        which = word(counting);
      }
      warn(Quoted(name) + " is given " + std::to_string(given) + " times; only " + which +
           " counts");
    }
  }
  return warnings;
}
