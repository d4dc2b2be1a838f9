// Turning a POSIX locale's strftime formats into regional settings.
#pragma once

#include <string>

#include "platform/regional_time.h"

// The LC_TIME items the settings are made from, as nl_langinfo gives them.
struct LocaleTimeFormats {
  std::string DateFormat;        // D_FMT
  std::string TimeFormat;        // T_FMT
  std::string TwelveHourFormat;  // T_FMT_AMPM, what %r stands for
  std::string MorningText;       // AM_STR
  std::string AfternoonText;     // PM_STR
};

// The date picture, separators, clock and texts those formats describe; the
// names of months and days are left empty. A date format without a day, a
// month and a year, or with a conversion that has no place in a picture,
// gives an empty picture; a time format without an hour gives a 12-hour
// clock without a leading zero; a separator that is not one ASCII
// punctuation character is left empty.
RegionalSettings SettingsFromTimeFormats(const LocaleTimeFormats& formats);
