// The date and time that open each line of the run log.
#pragma once

#include <string>

#include "platform/regional_time.h"

// The moment as the settings write it: the date by the short date picture
// ("m/d/yy" when there is none, "/" as date separator when there is none),
// then, unless the time is exactly 00:00:00, a blank and the time: the hour
// (1 to 12 on a 12-hour clock, 0 to 23 otherwise; two digits when a leading
// zero is asked for), the minutes and the seconds in two digits, joined by
// the time separator (":" when there is none), and on a 12-hour clock the
// morning or afternoon text ("am" or "pm" when there is none) after a blank,
// or before the time and a blank when the settings put it first.
std::string FormatTimestamp(const RegionalSettings& settings, const LocalTime& time);

// The local time now, written with the settings read at start-up.
std::string TimestampNow();
