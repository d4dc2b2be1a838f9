// What the run log writes of the texts it is given.
#include "log/log_text.h"

// Works on a copy and swaps bytes in place, so the result keeps the input's length; bytes 128 and
// up stay as they are.
std::string WithoutControlCharacters(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = '?';
  return shown;
}

std::string WithEscapedControlBytes(std::string_view text) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || c == '\\') {
      shown += "\\x";
      // The high and low four bits each index the digit table: byte 27 gives "\x1B".
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string RunByText(std::string_view user, std::string_view sudo_caller) {
  std::string text = "Run by :" + WithEscapedControlBytes(user);
  // An empty caller adds nothing, so the line then ends right after the user.
  if (!sudo_caller.empty())
    text += " (through sudo by " + WithEscapedControlBytes(sudo_caller) + ")";
  return text;
}
