// Letter case of 8-bit text: only the ASCII letters A-Z and a-z change;
// every other byte, 128 to 255 included, passes unchanged, whatever the
// system's language settings.
#pragma once

#include <string>
#include <string_view>

constexpr char AsciiLowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

// True when a and b differ at most in the letter case of ASCII letters.
// Defined here: the listing compares names with it for every line it reads.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
  return true;
}
