// The run log's whole-program cases: reading the log back without its
// timestamps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/tool_fixture.h"

inline const std::string kSeparator(78, '=');

inline bool FitsShape(char c, char shape) {
  const bool digit = c >= '0' && c <= '9';
  if (shape == '9') return digit;
  if (shape == 'F') return digit || (c >= 'A' && c <= 'F');
  return c == shape;
}

// Whether text starts with the shape: "9" stands for a decimal digit, "F"
// for an upper-case hexadecimal one, anything else for itself.
inline bool StartsWithShape(std::string_view text, std::string_view shape) {
  if (text.size() < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i)
    if (!FitsShape(text[i], shape[i])) return false;
  return true;
}

// The length of the timestamp that opens a line, 0 when none does. In the C
// locale's shape: mm/dd/yy, then, unless it is midnight, the 24-hour time.
// Otherwise in the shapes of the settings a system without them in the
// environment may have: month, day and year (two or four digits) joined by
// "/", then, unless it is midnight, the time, 24-hour or 12-hour with AM or
// PM.
inline std::size_t StampLength(std::string_view line, bool c_locale) {
  std::size_t at = 0;
  // Takes min to max digits, or fails.
  const auto digits = [&](std::size_t min, std::size_t max) {
    std::size_t n = 0;
    while (n < max && at + n < line.size() && line[at + n] >= '0' && line[at + n] <= '9') ++n;
    at += n;
    return n >= min;
  };
  const auto text = [&](std::string_view expected) {
    if (line.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
  };
  const std::size_t short_field = c_locale ? 2 : 1;
  if (!(digits(short_field, 2) && text("/") && digits(short_field, 2) && text("/"))) return 0;
  const std::size_t year_start = at;
  if (!digits(2, c_locale ? 2 : 4) || (at - year_start != 2 && at - year_start != 4)) return 0;
  const std::size_t date = at;
  if (!(text(" ") && digits(short_field, 2) && text(":") && digits(2, 2) && text(":") &&
        digits(2, 2)))
    return date;
  const std::size_t time = at;
  if (!c_locale && (text(" AM") || text(" PM"))) return at;
  return time;
}

class LogTest : public ToolTest {
 protected:
  // Stamps are written in the C locale's way (mm/dd/yy, 24-hour) where the
  // environment chooses the settings; elsewhere as the system's settings say.
  void SetUp() override {
    ToolTest::SetUp();
    environment_ = {"LC_ALL=C"};
  }

  // The log's lines with each leading timestamp checked and taken off
  // (separator lines have none). Every line must end with CR LF.
  std::vector<std::string> Unstamped() const {
    const std::string log = ReadFile("tarvex.log");
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < log.size()) {
      const std::size_t end = log.find("\r\n", at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "unterminated last line: " << log.substr(at);
        break;
      }
      const std::string line = log.substr(at, end - at);
      at = end + 2;
      const std::size_t stamp = StampLength(line, kSettingsFromEnvironment);
      if (line == kSeparator) {
        lines.push_back(line);
      } else if (stamp > 0) {
        lines.push_back(line.substr(stamp));
      } else {
        ADD_FAILURE() << "line without a timestamp: " << line;
        lines.push_back(line);
      }
    }
    return lines;
  }

  // The three header lines of a run with these parameters, as Unstamped
  // gives them.
  std::vector<std::string> Header(const std::string& parameters) const {
    return {kSeparator, ": Program executed.", Tool() + " " + parameters};
  }

  // The log's lines of a refusal, after the header.
  std::vector<std::string> ErrorLines(int code, const std::string& message,
                                      const std::string& user, const std::string& password,
                                      const std::string& mode) const {
    return {": ERROR :" + std::to_string(code) + ":" + message,
            ":   USER  :" + user,
            ":   PASS  :" + password,
            ":   GROUP :",
            ":   MODE  :" + mode,
            ":   INI   :" + Path("vellum.ini")};
  }

  static std::vector<std::string> Join(std::vector<std::string> lines,
                                       const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  }
};
