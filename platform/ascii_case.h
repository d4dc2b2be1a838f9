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
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
