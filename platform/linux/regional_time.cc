// Regional settings and the local time on POSIX. The settings are those of
// the LC_TIME locale the environment names (LC_ALL, LC_TIME, LANG); a locale
// that cannot be loaded counts as the C locale, whose settings are the date
// picture mm/dd/yy and a 24-hour clock with a leading zero.
#include "platform/regional_time.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include "platform/time_formats.h"

namespace {

RegionalSettings settings;

}  // namespace

void LoadRegionalSettings() {
  // A locale object of its own, so that the process's locale (and with it
  // every other use of the C library) stays the C locale.
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr))
    locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return;

  const auto item = [locale](nl_item name) { return std::string(nl_langinfo_l(name, locale)); };
  settings = SettingsFromTimeFormats(
      {item(D_FMT), item(T_FMT), item(T_FMT_AMPM), item(AM_STR), item(PM_STR)});
  static constexpr nl_item kShortMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,
                                             ABMON_5, ABMON_6, ABMON_7, ABMON_8,
                                             ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  static constexpr nl_item kLongMonths[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                            MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  static constexpr nl_item kShortDays[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,
                                           ABDAY_5, ABDAY_6, ABDAY_7};
  static constexpr nl_item kLongDays[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
  for (std::size_t i = 0; i < 12; ++i) {
    settings.ShortMonthNames[i] = item(kShortMonths[i]);
    settings.LongMonthNames[i] = item(kLongMonths[i]);
  }
  for (std::size_t i = 0; i < 7; ++i) {
    settings.ShortDayNames[i] = item(kShortDays[i]);
    settings.LongDayNames[i] = item(kLongDays[i]);
  }
  freelocale(locale);
}

const RegionalSettings& CurrentRegionalSettings() { return settings; }

LocalTime LocalTimeNow() {
  const time_t now = time(nullptr);
  struct tm local {};
  if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    local = {};
    local.tm_year = 70;
    local.tm_mday = 1;
    local.tm_wday = 4;
  }
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     local.tm_wday};
}
