// Turning a POSIX locale's strftime formats into regional settings.
#include "platform/time_formats.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"

namespace {

// One piece of a strftime format: a conversion (such as %d) or literal text.
struct FormatPiece {
  char Conversion = '\0';  // '\0' for literal text
  char Flag = '\0';        // '-', '_', '0', '^' or '#' when given
  std::string Text;        // the literal text
};

constexpr bool IsAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

constexpr bool IsFlag(char c) {
  return c == '-' || c == '_' || c == '0' || c == '^' || c == '#';
}

constexpr bool IsHourConversion(char c) { return c == 'H' || c == 'k' || c == 'I' || c == 'l'; }

constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void AddLiteral(std::vector<FormatPiece>& pieces, std::string_view text) {
  if (text.empty()) return;
  if (pieces.empty() || pieces.back().Conversion != '\0') pieces.emplace_back();
  pieces.back().Text.append(text);
}

// Cuts a format into pieces, spelling out the conversions that stand for
// others (%D, %F, %T, %R, and %r as twelve_hour_format). Field widths and
// the E and O modifiers are dropped: they change nothing a picture can say.
void CutFormat(std::string_view format, std::string_view twelve_hour_format, int depth,
               std::vector<FormatPiece>& pieces) {
  std::size_t at = 0;
  while (at < format.size()) {
    const std::size_t percent = format.find('%', at);
    AddLiteral(pieces, format.substr(at, percent - at));
    if (percent == std::string_view::npos) return;
    at = percent + 1;
    char flag = '\0';
    while (at < format.size() && IsFlag(format[at])) flag = format[at++];
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') ++at;
    if (at < format.size() && (format[at] == 'E' || format[at] == 'O')) ++at;
    if (at >= format.size()) return;
    const char conversion = format[at++];
    switch (conversion) {
      case '%': AddLiteral(pieces, "%"); break;
      case 'n':
      case 't': AddLiteral(pieces, " "); break;
      case 'D': CutFormat("%m/%d/%y", "", depth, pieces); break;
      case 'F': CutFormat("%Y-%m-%d", "", depth, pieces); break;
      case 'T': CutFormat("%H:%M:%S", "", depth, pieces); break;
      case 'R': CutFormat("%H:%M", "", depth, pieces); break;
      case 'r':
        // A %r inside what %r stands for would never end.
        if (depth == 0)
          CutFormat(twelve_hour_format.empty() ? "%I:%M:%S %p" : twelve_hour_format, "", 1, pieces);
        break;
      default: pieces.push_back({conversion, flag, {}});
    }
  }
}

// Whether a numeric conversion writes a leading zero: %d, %m, %H and %I do
// unless told otherwise; %e, %k and %l pad with a blank instead.
bool PadsWithZero(const FormatPiece& piece) {
  if (piece.Flag == '0') return true;
  if (piece.Flag == '-' || piece.Flag == '_') return false;
  return piece.Conversion != 'e' && piece.Conversion != 'k' && piece.Conversion != 'l';
}

// The picture letters for one date conversion; empty for a conversion that
// has no place in a date picture.
std::string_view PictureLetters(const FormatPiece& piece) {
  switch (piece.Conversion) {
    case 'd':
    case 'e': return PadsWithZero(piece) ? "dd" : "d";
    case 'm': return PadsWithZero(piece) ? "mm" : "m";
    case 'y': return "yy";
    case 'Y': return "yyyy";
    case 'b':
    case 'h': return "mmm";
    case 'B': return "mmmm";
    case 'a': return "ddd";
    case 'A': return "dddd";
    default: return "";
  }
}

// Literal text as picture text: the separator becomes "/", and letters, "/"
// and quotes, which a picture would read as fields, are quoted.
void AppendLiteral(std::string& picture, std::string_view text, std::string_view separator) {
  std::string quoted;
  const auto flush = [&] {
    if (quoted.empty()) return;
    picture.append("'").append(quoted).append("'");
    quoted.clear();
  };
  for (const char c : text) {
    if (!separator.empty() && c == separator[0]) {
      flush();
      picture += '/';
    } else if (c == '\'') {
      flush();
      picture.append("\"'\"");
    } else if (IsAsciiLetter(c) || c == '/' || c == '"') {
      quoted += c;
    } else {
      flush();
      picture += c;
    }
  }
  flush();
}

void ReadDateFormat(std::string_view format, RegionalSettings& settings) {
  std::vector<FormatPiece> pieces;
  CutFormat(format, "", 0, pieces);

  bool day = false, month = false, year = false;
  for (const FormatPiece& piece : pieces) {
    if (piece.Conversion == '\0') continue;
    const std::string_view letters = PictureLetters(piece);
    if (letters.empty()) return;
    if (piece.Conversion == 'd' || piece.Conversion == 'e') day = true;
    if (letters[0] == 'm') month = true;
    if (letters[0] == 'y') year = true;
  }
  if (!day || !month || !year) return;

  // The separator: the first character of the first text between two
  // conversions, when that is a punctuation mark.
  std::string separator;
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    if (pieces[i].Conversion != '\0') continue;
    if (IsAsciiPunctuation(pieces[i].Text[0])) separator = pieces[i].Text.substr(0, 1);
    break;
  }

  std::string picture;
  for (const FormatPiece& piece : pieces) {
    if (piece.Conversion == '\0')
      AppendLiteral(picture, piece.Text, separator);
    else
      picture.append(PictureLetters(piece));
  }
  settings.ShortDatePicture = picture;
  settings.DateSeparator = separator;
}

void ReadTimeFormat(const LocaleTimeFormats& formats, RegionalSettings& settings) {
  std::vector<FormatPiece> pieces;
  CutFormat(formats.TimeFormat, formats.TwelveHourFormat, 0, pieces);

  std::size_t hour = 0;
  while (hour < pieces.size() && !IsHourConversion(pieces[hour].Conversion)) ++hour;
  bool period_first = false;
  bool lower_case_period = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].Conversion != 'p' && pieces[i].Conversion != 'P') continue;
    period_first = i < hour;
    lower_case_period = pieces[i].Conversion == 'P';
    break;
  }

  settings.MorningText = formats.MorningText;
  settings.AfternoonText = formats.AfternoonText;
  if (lower_case_period) {
    settings.MorningText = AsciiLower(settings.MorningText);
    settings.AfternoonText = AsciiLower(settings.AfternoonText);
  }
  if (hour == pieces.size()) {
    settings.TwelveHourClock = true;
    settings.HourLeadingZero = false;
    return;
  }
  const FormatPiece& hour_piece = pieces[hour];
  settings.TwelveHourClock = hour_piece.Conversion == 'I' || hour_piece.Conversion == 'l';
  settings.HourLeadingZero = PadsWithZero(hour_piece);
  settings.DayPeriodFirst = settings.TwelveHourClock && period_first;
  if (hour + 1 < pieces.size()) {
    const std::string& after = pieces[hour + 1].Text;
    if (after.size() == 1 && IsAsciiPunctuation(after[0])) settings.TimeSeparator = after;
  }
}

}  // namespace

RegionalSettings SettingsFromTimeFormats(const LocaleTimeFormats& formats) {
  RegionalSettings settings;
  ReadDateFormat(formats.DateFormat, settings);
  ReadTimeFormat(formats, settings);
  return settings;
}
