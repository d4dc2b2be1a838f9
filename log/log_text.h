// What the run log writes of the texts it is given.
#pragma once

#include <string>
#include <string_view>

// What the log and a refusal's error block show in place of a password.
inline constexpr char kMaskedPassword[] = "********";

// The text with every control character (bytes 0 to 31) written as "?", so
// that nothing logged can end a line or the file early. DEL (127) is written
// as given: it breaks no line, and the log records the text as it came. (The
// account file refuses it: see IsAccountControlByte.)
std::string WithoutControlCharacters(std::string_view text);
