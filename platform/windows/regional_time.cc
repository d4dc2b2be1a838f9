// Regional settings and the local time on Windows: the user's locale as
// GetLocaleInfoA gives it (the Control Panel's overrides included).
#include "platform/regional_time.h"

#include <windows.h>

#include "platform/date_picture.h"

namespace {

RegionalSettings settings;

// One locale item; empty when the system gives none.
std::string Item(LCTYPE item) {
  char text[128];
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text, sizeof text);
  // The length counts the closing NUL.
  return length > 1 ? std::string(text, static_cast<std::size_t>(length - 1)) : std::string();
}

}  // namespace

void LoadRegionalSettings() {
  const std::string short_date = Item(LOCALE_SSHORTDATE);
  settings.ShortDatePicture = DatePictureFromWindows(short_date);
  settings.DateSeparator = Item(LOCALE_SDATE);
  settings.TimeSeparator = Item(LOCALE_STIME);
  settings.TwelveHourClock = Item(LOCALE_ITIME) == "0";
  settings.HourLeadingZero = Item(LOCALE_ITLZERO) == "1";
  settings.MorningText = Item(LOCALE_S1159);
  settings.AfternoonText = Item(LOCALE_S2359);
  settings.DayPeriodFirst = Item(LOCALE_ITIMEMARKPOSN) == "1";
  for (LCTYPE i = 0; i < 12; ++i) {
    settings.ShortMonthNames[i] = Item(LOCALE_SABBREVMONTHNAME1 + i);
    settings.LongMonthNames[i] = Item(LOCALE_SMONTHNAME1 + i);
  }
  // Windows counts the days from Monday (1) to Sunday (7).
  for (LCTYPE i = 0; i < 7; ++i) {
    settings.ShortDayNames[i] = Item(LOCALE_SABBREVDAYNAME1 + (i + 6) % 7);
    settings.LongDayNames[i] = Item(LOCALE_SDAYNAME1 + (i + 6) % 7);
  }
}

const RegionalSettings& CurrentRegionalSettings() { return settings; }

LocalTime LocalTimeNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wDayOfWeek};
}
