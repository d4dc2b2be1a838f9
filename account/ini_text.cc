// The syntax of the account file, line by line.
#include "account/ini_text.h"

// Removes spaces only, so a tab or vertical tab at either end stays: " k\t " gives "k\t".
std::string_view TrimNameSpaces(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

IniLine ParseIniLine(std::string_view line) {
  IniLine parsed;
  const std::string_view text = TrimBlanks(line);
  if (text.empty()) return parsed;
  if (text.front() == ';') {
    parsed.kind = IniLineKind::kComment;
    return parsed;
  }
  if (text.front() == '[') {
    parsed.kind = IniLineKind::kHeader;
    const std::string_view inside = text.substr(1);
    // Without a "]", find gives npos and the name runs to the line's end, so "[ s " gives "s".
    parsed.name = TrimBlanks(inside.substr(0, inside.find(']')));
    return parsed;
  }
  // The search is in the untrimmed line, so value_offset counts the leading blanks: "  k=v" gives
  // 4.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.kind = IniLineKind::kKey;
  parsed.name = TrimBlanks(line.substr(0, equals));
  parsed.raw_value = line.substr(equals + 1);
  parsed.value_offset = equals + 1;
  return parsed;
}

IniLineSpan LineAt(std::string_view text, std::size_t start) {
  IniLineSpan span;
  span.start = start;
  std::size_t i = start;
  while (i < text.size() && !IsLineBreakByte(text[i])) ++i;
  span.content_end = i;
  if (i < text.size()) {
    ++i;
    // A CR followed by an LF is one break, and a lone CR or LF is one byte: "a\r\nb" read from 0
    // gives content_end 1 and end 3.
    if (text[i - 1] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  span.end = i;
  return span;
}
