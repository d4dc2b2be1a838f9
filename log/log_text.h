// What the run log writes of the texts it is given.
#pragma once

#include <string>
#include <string_view>

// What the log and a refusal's error block show in place of a password.
inline constexpr char kMaskedPassword[] = "********";

// The text with every control character (bytes 0 to 31, and DEL, 127)
// written as "?", so that nothing logged can end a line or the file early,
// or act on the terminal of whoever reads the log.
std::string WithoutControlCharacters(std::string_view text);
