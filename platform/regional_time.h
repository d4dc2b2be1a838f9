// The system's regional date and time settings, read once at start-up, and
// the local time.
#pragma once

#include <array>
#include <string>

// How the system writes a date and a time. An empty text means the system
// gives none; the reader applies its own default then.
struct RegionalSettings {
  // The short date picture. d and dd: the day, without and with a leading
  // zero; ddd and dddd: the day's short and long name. m and mm: the month,
  // likewise; mmm and mmmm: its short and long name. y and yy: the last two
  // digits of the year; yyy or more: the whole year. Letters of any case.
  // "/" stands for DateSeparator; text in single or double quotes stands for
  // itself, as does every other character.
  std::string ShortDatePicture;
  std::string DateSeparator;
  std::string TimeSeparator;
  // A 12-hour clock (1 to 12, with the morning and afternoon texts) rather
  // than a 24-hour one.
  bool TwelveHourClock = false;
  // The hour in two digits.
  bool HourLeadingZero = false;
  std::string MorningText;
  std::string AfternoonText;
  // The morning or afternoon text goes before the time, not after it.
  bool DayPeriodFirst = false;
  // Names of the months (January first) and of the days (Sunday first).
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames;
  std::array<std::string, 7> LongDayNames;
};

// A moment of local time in broken-down form, to the second.
struct LocalTime {
  int Year = 0;     // e.g. 1998
  int Month = 1;    // 1 to 12
  int Day = 1;      // 1 to 31
  int Hour = 0;     // 0 to 23
  int Minute = 0;   // 0 to 59
  int Second = 0;   // 0 to 60 (a leap second)
  int WeekDay = 0;  // 0 (Sunday) to 6
};

// Reads the settings of the user's locale, without changing how the rest of
// the process formats text; called once by StartPlatform. Never fails: what
// the system does not give stays empty.
void LoadRegionalSettings();

// The settings read by LoadRegionalSettings; all empty (every default) before.
const RegionalSettings& CurrentRegionalSettings();

// The local time now. Never fails: a clock that cannot be read gives the
// start of 1970.
LocalTime LocalTimeNow();
