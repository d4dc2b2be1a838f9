// What the run log writes of the texts it is given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the log and a refusal's error block show in place of a password.
inline constexpr char kMaskedPassword[] = "********";

// The text with every control character (bytes 0 to 31) written as "?", so
// that nothing logged can end a line or the file early.
std::string WithoutControlCharacters(std::string_view text);

// The command line as the log's header shows it: the executable and every
// parameter, each followed by one blank. A parameter whose first two
// characters are "-p" in either case shows those two characters, then
// "********" in place of the password when one follows. A "-p" alone is
// taken to be followed by its password: the next parameter, whatever it
// is, shows as "********". "-s" takes no value, so a value typed right after
// it is most likely a password too: it shows as "********" the same way.
std::string LoggedCommandLine(std::string_view executable,
                              const std::vector<std::string>& parameters);
