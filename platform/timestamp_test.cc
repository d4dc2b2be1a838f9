/*
 * Runs FormatTimestamp over a table of settings and moments, all at 3 July 1998 unless a case
 * builds its own moment. The settings are a 12-hour and a 24-hour style, a period-first style,
 * bare defaults, and variants with names or separators. The expected texts cover midnight, noon,
 * the last second of the day, defaults, names and quoting.
 */
#include "platform/timestamp.h"

#include <gtest/gtest.h>

namespace {

// The separators are moved in from strings of their own: GCC 12 at -O3 warns
// falsely (-Wrestrict) about a one-character literal assigned to a string.
RegionalSettings UnitedStates() {
  RegionalSettings settings;
  // The upper-case "M" works as "m", because picture letters are read without regard to case.
  settings.ShortDatePicture = "M/d/yy";
  settings.DateSeparator = std::string("/");
  settings.TimeSeparator = std::string(":");
  settings.TwelveHourClock = true;
  settings.MorningText = "AM";
  settings.AfternoonText = "PM";
  return settings;
}

// The clock is left at its default, which the expected 24-hour texts take to be off; "MM" with "."
// gives "03.07.98".
RegionalSettings Germany() {
  RegionalSettings settings;
  settings.ShortDatePicture = "dd/MM/yy";
  settings.DateSeparator = std::string(".");
  settings.TimeSeparator = std::string(":");
  settings.HourLeadingZero = true;
  return settings;
}

// Day period first, with a leading zero on a 12-hour clock.
RegionalSettings PeriodFirst() {
  RegionalSettings settings;
  // The picture holds no "/", so the unset date separator never shows; the unset time separator
  // falls back to ":".
  settings.ShortDatePicture = "yyyy-mm-dd";
  settings.TwelveHourClock = true;
  settings.HourLeadingZero = true;
  settings.MorningText = "AM";
  settings.AfternoonText = "PM";
  settings.DayPeriodFirst = true;
  return settings;
}

// Nothing given but a 12-hour clock: every default applies.
RegionalSettings Defaults() {
  // With an empty picture, separators and texts, dates come out as "7/3/98" and times as "2:05:09
  // pm", with no leading zero.
  RegionalSettings settings;
  settings.TwelveHourClock = true;
  return settings;
}

// Only index 6 (July) and index 5 (the week day of At) get names; every other index stays empty.
RegionalSettings WithNames(std::string picture) {
  RegionalSettings settings = Germany();
  settings.ShortDatePicture = std::move(picture);
  settings.ShortMonthNames[6] = "Jul";
  settings.LongMonthNames[6] = "July";
  settings.ShortDayNames[5] = "Fri";
  settings.LongDayNames[5] = "Friday";
  return settings;
}

RegionalSettings WithSeparators(std::string date, std::string time) {
  RegionalSettings settings = Germany();
  // The picture uses "/" twice, so the date separator given replaces both.
  settings.ShortDatePicture = "dd/mm/yyyy";
  settings.DateSeparator = std::move(date);
  settings.TimeSeparator = std::move(time);
  return settings;
}

// 3 July 1998 was a Friday.
LocalTime At(int hour, int minute, int second, int year = 1998) {
  // The last value, 5, is the week day that indexes the day names WithNames sets.
  return {year, 7, 3, hour, minute, second, 5};
}

// In "names missing: numbers", month 8 has no short name, so "mmm" falls back to writing 8.
TEST(FormatTimestamp, WritesDateAndTimeAsTheSettingsSay) {
  const struct {
    const char* label;
    RegionalSettings settings;
    LocalTime time;
    const char* expected;
  } cases[] = {
      {"united states", UnitedStates(), At(14, 5, 9), "7/3/98 2:05:09 PM"},
      {"germany", Germany(), At(14, 5, 9), "03.07.98 14:05:09"},
      {"midnight: date only", UnitedStates(), At(0, 0, 0), "7/3/98"},
      {"midnight, 24-hour", Germany(), At(0, 0, 0), "03.07.98"},
      {"a second past midnight", UnitedStates(), At(0, 0, 1), "7/3/98 12:00:01 AM"},
      {"hour 0 on a 24-hour clock", Germany(), At(0, 1, 0), "03.07.98 00:01:00"},
      {"noon", UnitedStates(), At(12, 0, 0), "7/3/98 12:00:00 PM"},
      {"last second of the day", UnitedStates(), At(23, 59, 59), "7/3/98 11:59:59 PM"},
      {"morning", UnitedStates(), At(9, 30, 0), "7/3/98 9:30:00 AM"},
      {"period first", PeriodFirst(), At(14, 5, 9), "1998-07-03 PM 02:05:09"},
      {"nothing given: m/d/yy, colon, pm", Defaults(), At(14, 5, 9),
       "7/3/98 2:05:09 pm"},
      {"nothing given, morning", Defaults(), At(1, 2, 3),
       "7/3/98 1:02:03 am"},
      {"separators", WithSeparators("-", "."), At(8, 5, 9), "03-07-1998 08.05.09"},
      {"year 2005 in two digits", Germany(), At(1, 0, 0, 2005), "03.07.05 01:00:00"},
      {"short names", WithNames("ddd d mmm yyyy"), At(0, 0, 0), "Fri 3 Jul 1998"},
      {"long names", WithNames("dddd, d mmmm yyyy"), At(0, 0, 0), "Friday, 3 July 1998"},
      {"names missing: numbers", WithNames("d mmm yyyy"), {1998, 8, 3, 0, 0, 0, 1}, "3 8 1998"},
      {"quoted text", WithNames("d 'de' mmmm \"y\" yyyy"), At(0, 0, 0), "3 de July y 1998"},
      {"quote left open", WithNames("yyyy 'dd"), At(0, 0, 0), "1998 dd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FormatTimestamp(c.settings, c.time), c.expected);
  }
}

}  // namespace
