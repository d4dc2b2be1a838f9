#!/usr/bin/env bash
# tarvex.exe's log stamps under wine, with the clock stopped at chosen
# moments (faketime) and the regional settings of a locale (LANG) or of the
# user's own overrides (the registry), as Windows users set them:
#   bash timestamps_test.sh TARVEX.EXE PASSWD.DLL
# wine starts a program in the locale of its Linux environment, so these
# runs are started from here, not from a test program under wine. Changing
# the locale resets the user's overrides, and the overrides change every
# run's stamps: ctest runs this alone.
set -uo pipefail
tool=$1
library=$2
. "$(dirname "$0")/../../scripts/wine-env.sh" || exit 1

scratch=$(mktemp -d)
key='HKCU\Control Panel\International'
restore=()
cleanup() {
  local value
  # A value that was not there is removed again: left empty, it would make
  # the next run's stamps fall back to the built-in pictures.
  for value in "${restore[@]}"; do
    if [ -n "${value#*=}" ]; then
      LANG=en_US.UTF-8 wine reg add "$key" /v "${value%%=*}" /d "${value#*=}" /f >/dev/null 2>&1
    else
      LANG=en_US.UTF-8 wine reg delete "$key" /v "${value%%=*}" /f >/dev/null 2>&1
    fi
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
cp "$tool" "$library" "$scratch/"
: >"$scratch/vellum.ini"

for locale in en_US.UTF-8 de_DE.UTF-8; do
  if ! locale -a | grep -qix "${locale/UTF-8/utf8}"; then
    echo "SKIP: the locale $locale is not generated here (locale-gen)"
    exit 77
  fi
done

failures=0
# Runs the tool once at a stopped moment in a locale, then checks the first
# stamped line of the record it logged.
check() {
  local label=$1 locale=$2 moment=$3 expected=$4
  rm -f "$scratch/tarvex.log"
  FAKETIME_DONT_FAKE_MONOTONIC=1 LANG=$locale LC_ALL=$locale \
    faketime -f "$moment" wine "$scratch/tarvex.exe" -mx -l >/dev/null 2>&1
  local got
  got=$(sed -n 2p "$scratch/tarvex.log" | tr -d '\r')
  if [ "$got" != "$expected: Program executed." ]; then
    echo "FAIL $label: got '$got', expected '$expected: Program executed.'"
    failures=$((failures + 1))
    # What the stamps were made from, and who else could have changed it:
    # wine rewrites these values when a program starts in another locale.
    echo "  the user's regional settings now:"
    LANG=$locale LC_ALL=$locale wine reg query "$key" 2>/dev/null | tr -d '\r' |
      grep -E '^ *(Locale|LocaleName|sShortDate|sTimeFormat|s1159|s2359) ' | sed 's/^ */    /'
    echo "  the wine programs running:"
    ps -eo pid,etimes,args | grep -iE '\.exe|wineserver' | grep -vE 'grep|bash ' | sed 's/^/    /'
  fi
}

check "United States, afternoon" en_US.UTF-8 "1998-07-03 14:05:09" "7/3/1998 2:05:09 PM"
check "United States, morning" en_US.UTF-8 "1998-07-03 09:05:09" "7/3/1998 9:05:09 AM"
check "United States, noon" en_US.UTF-8 "1998-07-03 12:00:00" "7/3/1998 12:00:00 PM"
check "United States, a minute after midnight" en_US.UTF-8 "1998-07-03 00:01:00" "7/3/1998 12:01:00 AM"
check "United States, midnight: the date alone" en_US.UTF-8 "1998-07-03 00:00:00" "7/3/1998"
check "German, afternoon" de_DE.UTF-8 "1998-07-03 14:05:09" "3.7.1998 14:05:09"
check "German, morning: a leading zero" de_DE.UTF-8 "1998-07-03 09:05:09" "3.7.1998 09:05:09"
check "German, midnight: the date alone" de_DE.UTF-8 "1998-12-24 00:00:00" "24.12.1998"

# The user's overrides: a 12-hour clock with the morning and afternoon texts
# before the time, a date picture of their own. Set in the locale they are
# for, and put back as they were afterwards.
for value in sShortDate sTimeFormat s1159 s2359; do
  old=$(LANG=en_US.UTF-8 wine reg query "$key" /v "$value" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$value *REG_SZ *//p")
  restore+=("$value=$old")
done
LANG=en_US.UTF-8 wine reg add "$key" /v sShortDate /d "dd.MM.yy" /f >/dev/null
LANG=en_US.UTF-8 wine reg add "$key" /v sTimeFormat /d "tt hh:mm:ss" /f >/dev/null
LANG=en_US.UTF-8 wine reg add "$key" /v s1159 /d "vorm." /f >/dev/null
LANG=en_US.UTF-8 wine reg add "$key" /v s2359 /d "nachm." /f >/dev/null
check "overrides, morning text first" en_US.UTF-8 "1998-07-03 09:05:09" "03.07.98 vorm. 09:05:09"
check "overrides, afternoon text first" en_US.UTF-8 "1998-07-03 14:05:09" "03.07.98 nachm. 02:05:09"
check "overrides, midnight" en_US.UTF-8 "1998-07-03 00:00:00" "03.07.98"

[ "$failures" = 0 ] && echo "timestamps: every case passed"
[ "$failures" = 0 ]
