/*
 * Checks SettingsFromTimeFormats against tables of strftime formats: one test for the date picture
 * and separator, one for the clock, with each case named in the failure trace. The expected values
 * show the spelled-out conversions, the quoting of letters and the fallbacks for empty or unusable
 * formats.
 */
#include "platform/time_formats.h"

#include <gtest/gtest.h>

namespace {

// For "%d.%m.%Y." the first text between conversions is ".", so it becomes the separator and every
// "." becomes "/", giving "dd/mm/yyyy/". A format with no punctuation there, such as "%A %d %b
// %Y", keeps its blanks and has no separator.
TEST(SettingsFromTimeFormats, ReadsTheDatePicture) {
  const struct {
    const char* label;
    const char* format;
    const char* picture;
    const char* separator;
  } cases[] = {
      {"C locale", "%m/%d/%y", "mm/dd/yy", "/"},
      {"%D", "%D", "mm/dd/yy", "/"},
      {"four-digit year", "%m/%d/%Y", "mm/dd/yyyy", "/"},
      {"dots, trailing dot", "%d.%m.%Y.", "dd/mm/yyyy/", "."},
      {"dot and blank", "%d. %m. %y", "dd/ mm/ yy", "."},
      {"%F", "%F", "yyyy/mm/dd", "-"},
      {"no padding", "%-d/%-m/%y", "d/m/yy", "/"},
      {"blank-padded day", "%e.%m.%Y", "d/mm/yyyy", "."},
      {"E and O modifiers, widths", "%Ey/%Om/%3Od", "yy/mm/dd", "/"},
      {"month and day names", "%A %d %b %Y", "dddd dd mmm yyyy", ""},
      {"letters are quoted", "%a, %Y.eko %bren %da", "ddd/ yyyy.'eko' mmm'ren' dd'a'", ","},
      {"quotes and slashes are quoted", "%d'%m\"/%y", "dd/mm'\"/'yy", "'"},
      {"text after the fields", "%Y\xEB\x85\x84 %m\xEC\x9B\x94 %d\xEC\x9D\xBC",
       "yyyy\xEB\x85\x84 mm\xEC\x9B\x94 dd\xEC\x9D\xBC", ""},
      {"percent sign", "%d%%%m%%%y", "dd/mm/yy", "%"},
      {"empty", "", "", ""},
      {"no year", "%d/%m", "", ""},
      {"conversion without a picture", "%OC%Oy %b %Od", "", ""},
      {"time in the date", "%d/%m/%y %H", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Only the date format varies here; the time items stay fixed and are not checked.
    const RegionalSettings settings = SettingsFromTimeFormats({c.format, "%T", "", "", ""});
    EXPECT_EQ(settings.ShortDatePicture, c.picture);
    EXPECT_EQ(settings.DateSeparator, c.separator);
  }
}

// With TimeFormat and TwelveHourFormat both "%r", the outer %r is cut at depth 1 and the inner one
// is dropped, which leaves no hour. That gives a 12-hour clock with no leading zero, the same as
// an empty format.
TEST(SettingsFromTimeFormats, ReadsTheClock) {
  const struct {
    const char* label;
    LocaleTimeFormats formats;
    bool twelve_hour;
    bool leading_zero;
    const char* separator;
    bool period_first;
    const char* morning;
    const char* afternoon;
  } cases[] = {
      {"C locale", {"", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM"},
       false, true, ":", false, "AM", "PM"},
      {"%T", {"", "%T", "", "", ""}, false, true, ":", false, "", ""},
      {"%r", {"", "%r", "%I:%M:%S %p", "AM", "PM"}, true, true, ":", false, "AM", "PM"},
      {"%r without its format", {"", "%r", "", "AM", "PM"}, true, true, ":", false, "AM", "PM"},
      {"blank-padded 12-hour", {"", "%l:%M:%S %p", "", "am", "pm"},
       true, false, ":", false, "am", "pm"},
      {"no padding", {"", "%-H.%M.%S", "", "", ""}, false, false, ".", false, "", ""},
      {"zone first", {"", "%Z %I:%M:%S %p", "", "AM", "PM"}, true, true, ":", false, "AM", "PM"},
      {"period first", {"", "%p %I\xEC\x8B\x9C %M\xEB\xB6\x84", "", "AM", "PM"},
       true, true, "", true, "AM", "PM"},
      {"lower-case period", {"", "%I:%M %P", "", "AM", "PM"}, true, true, ":", false, "am", "pm"},
      {"words around", {"", "kl. %H.%M %z", "", "", ""}, false, true, ".", false, "", ""},
      {"%r inside %r", {"", "%r", "%r", "", ""}, true, false, "", false, "", ""},
      {"no hour", {"", "%M:%S", "", "", ""}, true, false, "", false, "", ""},
      {"empty", {"", "", "", "", ""}, true, false, "", false, "", ""},
  };
  // In "period first", %p comes before %I, so the period leads. The text after the hour is not one
  // ASCII punctuation character, so the separator stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const RegionalSettings settings = SettingsFromTimeFormats(c.formats);
    EXPECT_EQ(settings.TwelveHourClock, c.twelve_hour);
    EXPECT_EQ(settings.HourLeadingZero, c.leading_zero);
    EXPECT_EQ(settings.TimeSeparator, c.separator);
    EXPECT_EQ(settings.DayPeriodFirst, c.period_first);
    EXPECT_EQ(settings.MorningText, c.morning);
    EXPECT_EQ(settings.AfternoonText, c.afternoon);
  }
}

}  // namespace
