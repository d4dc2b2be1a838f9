// The date and time that open each line of the run log.
#include "platform/timestamp.h"

#include <cstddef>
#include <string_view>

#include "platform/ascii_case.h"

namespace {

// Used when the settings give no picture.
constexpr std::string_view kDefaultDatePicture = "m/d/yy";

// Pads only one-digit results: 5 gives "05", while 12 stays "12".
std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// A name from the settings, or the number when the settings have none.
std::string NameOr(const std::string& name, int number) {
  return name.empty() ? std::to_string(number) : name;
}

// One run of count picture letters (d, m or y) for the date.
std::string DateField(char letter, std::size_t count, const RegionalSettings& settings,
                      const LocalTime& time) {
  // Month 1 to 12 maps to name index 0 to 11; WeekDay indexes the day-name arrays directly, modulo
  // 7.
  const auto month = static_cast<std::size_t>(time.Month - 1) % 12;
  const auto week_day = static_cast<std::size_t>(time.WeekDay) % 7;
  switch (letter) {
    case 'd':
      // One or two letters give the number, three the short name and four or more the long name,
      // with the number in its place when that name is empty.
      if (count == 1) return std::to_string(time.Day);
      if (count == 2) return TwoDigits(time.Day);
      if (count == 3) return NameOr(settings.ShortDayNames[week_day], time.Day);
      return NameOr(settings.LongDayNames[week_day], time.Day);
    case 'm':
      if (count == 1) return std::to_string(time.Month);
      if (count == 2) return TwoDigits(time.Month);
      if (count == 3) return NameOr(settings.ShortMonthNames[month], time.Month);
      return NameOr(settings.LongMonthNames[month], time.Month);
    default:
      // One or two y's give the year modulo 100, kept non-negative by adding 100 first, so 2005
      // gives "05"; three or more give the full year.
      if (count <= 2) return TwoDigits((time.Year % 100 + 100) % 100);
      return std::to_string(time.Year);
  }
}

std::string FormatDate(const RegionalSettings& settings, const LocalTime& time) {
  const std::string_view picture =
      settings.ShortDatePicture.empty() ? kDefaultDatePicture : settings.ShortDatePicture;
  const std::string_view separator =
      settings.DateSeparator.empty() ? std::string_view("/") : settings.DateSeparator;
  std::string date;
  std::size_t at = 0;
  while (at < picture.size()) {
    const char c = picture[at];
    const char letter = AsciiLowerChar(c);
    // Text in matching quotes is copied as it is, and the other quote mark inside it is literal. A
    // quote left open runs to the end, so "yyyy 'dd" gives "1998 dd".
    if (c == '\'' || c == '"') {
      const std::size_t close = picture.find(c, at + 1);
      const std::size_t end = close == std::string_view::npos ? picture.size() : close;
      date.append(picture.substr(at + 1, end - at - 1));
      at = end == picture.size() ? end : end + 1;
    } else if (letter == 'd' || letter == 'm' || letter == 'y') {
      std::size_t count = 0;
      while (at < picture.size() && AsciiLowerChar(picture[at]) == letter) ++count, ++at;
      date.append(DateField(letter, count, settings, time));
    } else {
      // "/" stands for the date separator; every other character is copied.
      if (c == '/')
        date.append(separator);
      else
        date += c;
      ++at;
    }
  }
  return date;
}

std::string FormatTime(const RegionalSettings& settings, const LocalTime& time) {
  const std::string_view separator =
      settings.TimeSeparator.empty() ? std::string_view(":") : settings.TimeSeparator;
  int hour = time.Hour;
  if (settings.TwelveHourClock) {
    // On a 12-hour clock, 0 and 12 both become 12 and 13 to 23 become 1 to 11, so hour 14 shows as
    // 2.
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  std::string clock = settings.HourLeadingZero ? TwoDigits(hour) : std::to_string(hour);
  clock.append(separator).append(TwoDigits(time.Minute));
  clock.append(separator).append(TwoDigits(time.Second));
  if (!settings.TwelveHourClock) return clock;

  // The period comes from the 24-hour value, so noon counts as afternoon and 00:00:01 as morning.
  const bool morning = time.Hour < 12;
  std::string period = morning ? settings.MorningText : settings.AfternoonText;
  if (period.empty()) period = morning ? "am" : "pm";
  return settings.DayPeriodFirst ? period + " " + clock : clock + " " + period;
}

}  // namespace

std::string FormatTimestamp(const RegionalSettings& settings, const LocalTime& time) {
  std::string stamp = FormatDate(settings, time);
  // A time of exactly midnight writes the date alone.
  if (time.Hour != 0 || time.Minute != 0 || time.Second != 0)
    stamp.append(" ").append(FormatTime(settings, time));
  return stamp;
}

std::string TimestampNow() { return FormatTimestamp(CurrentRegionalSettings(), LocalTimeNow()); }
