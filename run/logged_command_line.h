// The command line as the log's header shows it, secrets masked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The executable and every parameter, each followed by one blank. A
// parameter that names an option whose value is secret (the option table
// says which: "-p", "-s") shows its first two characters, then "********" in
// place of the value when one follows. A "-p" alone is taken to be followed
// by its password: the next parameter, whatever it is, shows as "********".
std::string LoggedCommandLine(std::string_view executable,
                              const std::vector<std::string>& parameters);
