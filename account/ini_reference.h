// A reader of the INI format written from the format's rules alone, without
// the engine: what the engine's own tests and its fuzz target compare it
// with. Test code only.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ini_reference {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }
inline bool IsBreak(char c) { return c == '\r' || c == '\n'; }

inline std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = Lower(c);
  return folded;
}

inline bool Same(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

// A value as read: blanks around it dropped, then one outer pair of
// matching quotes.
inline std::string ValueRead(std::string_view raw) {
  std::string_view value = Trim(raw);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// A line of the file, read as a section header, a key line or neither.
struct Line {
  std::string content;
  std::string brk;  // the line break, empty on a last line without one
  bool header = false;
  bool key = false;
  std::string name;              // section name of a header, key name of a key line
  std::size_t value_offset = 0;  // key line: just past the "="
};

// The text cut into lines: a line ends at CR LF, CR or LF.
inline std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    std::size_t end = pos;
    while (end < text.size() && !IsBreak(text[end])) ++end;
    line.content = text.substr(pos, end - pos);
    std::size_t next = end;
    if (next < text.size()) {
      ++next;
      if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    }
    line.brk = text.substr(end, next - end);
    pos = next;

    const std::string_view trimmed = Trim(line.content);
    if (!trimmed.empty() && trimmed.front() == '[') {
      line.header = true;
      std::string_view inside = trimmed.substr(1);
      inside = inside.substr(0, inside.find(']'));
      line.name = std::string(Trim(inside));
    } else if (!trimmed.empty() && trimmed.front() != ';') {
      const std::size_t equals = line.content.find('=');
      if (equals != std::string::npos) {
        line.key = true;
        line.name = std::string(Trim(std::string_view(line.content).substr(0, equals)));
        line.value_offset = equals + 1;
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// A section's keys as read: key name (folded) -> value of its first line,
// only non-empty values. Reads the first copy of the section.
using Keys = std::map<std::string, std::string>;

inline Keys ReadReference(const std::vector<Line>& lines, std::string_view section) {
  Keys keys;
  std::map<std::string, bool> seen;
  bool inside = false;
  bool done = false;
  for (const Line& line : lines) {
    if (line.header) {
      if (inside) done = true;
      inside = !done && Same(line.name, section);
      continue;
    }
    if (!inside || !line.key) continue;
    const std::string name = Folded(line.name);
    if (seen[name]) continue;
    seen[name] = true;
    const std::string value = ValueRead(line.content.substr(line.value_offset));
    if (!value.empty()) keys[name] = value;
  }
  return keys;
}


// The lines joined back into text.
inline std::string Join(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) text += line.content + line.brk;
  return text;
}

// A UTF-16 file: a byte-order mark, or, among the pairs of the first 256
// bytes, a first pair of a byte and a NUL and a majority of pairs with the
// NUL on the same side.
inline bool IsUtf16(const std::string& text) {
  const std::string head = text.substr(0, 256);
  if (head.rfind("\xff\xfe", 0) == 0 || head.rfind("\xfe\xff", 0) == 0) return true;
  int little = 0, big = 0, pairs = 0;
  for (std::size_t i = 0; i + 1 < head.size(); i += 2, ++pairs) {
    if (head[i] != '\0' && head[i + 1] == '\0') ++little;
    if (head[i] == '\0' && head[i + 1] != '\0') ++big;
  }
  if (pairs == 0) return false;
  if (head[0] != '\0' && head[1] == '\0') return little * 2 > pairs;
  if (head[0] == '\0' && head[1] != '\0') return big * 2 > pairs;
  return false;
}

}  // namespace ini_reference
