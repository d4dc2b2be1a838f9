// The command line as the log's header shows it, secrets masked.
#include "run/logged_command_line.h"

#include "log/log_text.h"
#include "run/option_table.h"

namespace {

// The row of an option whose value the log never shows, or nullptr.
const OptionRow* SecretOption(std::string_view parameter) {
  if (parameter.size() < 2 || parameter[0] != '-') return nullptr;
  const OptionRow* row = OptionRowOf(parameter[1]);
  return row != nullptr && row->secret ? row : nullptr;
}

}  // namespace

std::string LoggedCommandLine(std::string_view executable,
                              const std::vector<std::string>& parameters) {
  std::string line(executable);
  line += ' ';
  // "-p S3cret" gives a "-p" without a value and the password as the next
  // word: that word is masked whatever it is.
  bool password_follows = false;
  for (const std::string& parameter : parameters) {
    const OptionRow* secret = SecretOption(parameter);
    const bool bare_password_option =
        secret != nullptr && secret->takes_value && parameter.size() == 2;
    if (password_follows) {
      line.append(kMaskedPassword);
    } else if (secret != nullptr) {
      line.append(parameter, 0, 2);
      if (parameter.size() > 2) line.append(kMaskedPassword);
    } else {
      line.append(parameter);
    }
    line += ' ';
    password_follows = bare_password_option;
  }
  return line;
}
