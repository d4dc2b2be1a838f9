// What the run log writes of the texts it is given.
#include "log/log_text.h"

namespace {

bool IsPasswordOption(std::string_view parameter) {
  return parameter.size() >= 2 && parameter[0] == '-' &&
         (parameter[1] == 'p' || parameter[1] == 'P');
}

// "-s" takes no value: one typed after it is most likely the password,
// put in the wrong place.
bool IsPasswordInputOption(std::string_view parameter) {
  return parameter.size() >= 2 && parameter[0] == '-' &&
         (parameter[1] == 's' || parameter[1] == 'S');
}

}  // namespace

std::string WithoutControlCharacters(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return shown;
}

std::string LoggedCommandLine(std::string_view executable,
                              const std::vector<std::string>& parameters) {
  std::string line(executable);
  line += ' ';
  // "-p S3cret" gives a "-p" without a value and the password as the next
  // word: that word is masked whatever it is.
  bool password_follows = false;
  for (const std::string& parameter : parameters) {
    const bool bare_password_option = IsPasswordOption(parameter) && parameter.size() == 2;
    if (password_follows) {
      line.append(kMaskedPassword);
    } else if (IsPasswordOption(parameter) || IsPasswordInputOption(parameter)) {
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
