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

// Text from outside the tool (a user name) as the log shows it: every
// control byte (0 to 31 and DEL) and the backslash written as "\x" and two
// upper-case hexadecimal digits, so that the text can neither break the log
// nor pass for another name.
std::string WithEscapedControlBytes(std::string_view text);

// The log line that names who ran the tool: "Run by :" and the user, then
// " (through sudo by " and the user who called sudo, ")", when there was
// one; both names escaped as above.
std::string RunByText(std::string_view user, std::string_view sudo_caller);
