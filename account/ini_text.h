// The syntax of the account file, line by line, as the Windows profile
// functions read it. Pure text functions: no file, no system call.
//
// A line ends at CR LF, at a CR alone or at an LF alone. Blanks are space,
// tab and vertical tab. After leading blanks, a line is
//   a comment    when it starts with ";";
//   a header     when it starts with "[": the section name runs to the first
//                "]" (or the end of the line), blanks around it trimmed; any
//                text after the "]" is ignored;
//   a key line   when it holds "=": the key name is the text before the first
//                "=", the value the text after it, both read without the
//                blanks around them;
//   nothing      otherwise (blank lines and junk).
// Names match without regard to ASCII letter case (EqualsIgnoringAsciiCase
// of platform/ascii_case.h). Every byte that is not
// one of these marks is ordinary text: NUL and 128 to 255 included.
#pragma once

#include <cstddef>
#include <string_view>

enum class IniLineKind { kNothing, kComment, kHeader, kKey };

struct IniLine {
  IniLineKind kind = IniLineKind::kNothing;
  // Header: the section name; key line: the key name. Trimmed of blanks.
  std::string_view name;
  // Key line: the text after the first "=", exactly as in the file.
  std::string_view raw_value;
  // Key line: the length of the line's text up to and including the "=".
  std::size_t value_offset = 0;
};

// Classifies one line, given without its line break.
IniLine ParseIniLine(std::string_view line);

// The text without the blanks (space, tab, vertical tab) around it.
// Defined here, as ReadIniValue: the listing reads every line with them.
inline std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A value as the profile functions return it: blanks around it removed,
// then one outer pair of matching quotes ("..." or '...') removed.
inline std::string_view ReadIniValue(std::string_view raw_value) {
  std::string_view value = TrimBlanks(raw_value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

// A section or key name as the tool passes it: spaces around it do not
// count (other blanks do, as with the profile functions).
std::string_view TrimNameSpaces(std::string_view name);

// One line of a text held in memory: [start, content_end) is its text,
// [content_end, end) its line break (empty on a last line without one).
struct IniLineSpan {
  std::size_t start = 0;
  std::size_t content_end = 0;
  std::size_t end = 0;
};

// The line that starts at position start of text (start < text.size()).
IniLineSpan LineAt(std::string_view text, std::size_t start);

// True for the bytes that end a line.
constexpr bool IsLineBreakByte(char c) { return c == '\r' || c == '\n'; }
