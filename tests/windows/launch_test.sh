#!/usr/bin/env bash
# launch.exe under wine: the program it starts gets the raw command line byte
# for byte (where wine's own start from Linux would rewrite the quotes), its
# standard handles, and passes its exit status on.
#   bash launch_test.sh LAUNCH.EXE ECHO_COMMAND_LINE.EXE
set -uo pipefail
launch=$1
echo_exe=$2
. "$(dirname "$0")/../../scripts/wine-env.sh" || exit 1

# Z: is the Linux root in every wine prefix.
program='Z:'${echo_exe//\//\\}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# Runs one case: label, raw command line, standard input, exit status to give.
check() {
  local label=$1 line=$2 input=$3 status=$4
  local hex
  hex=$(printf '%s' "$line" | od -An -v -tx1 | tr -d ' \n')
  printf '%s' "$input" >"$scratch/in"
  ECHO_EXIT_STATUS=$status wine "$launch" "$program" "$hex" \
    <"$scratch/in" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if ! printf '%s' "$line" | cmp -s - "$scratch/out"; then
    echo "FAIL $label: command line"
    echo "  expected: $(printf '%s' "$line" | od -c | head -n 4)"
    echo "  got:      $(od -c "$scratch/out" | head -n 4)"
    failures=$((failures + 1))
  fi
  if ! printf '%s' "$input" | cmp -s - "$scratch/err"; then
    echo "FAIL $label: standard input did not reach the program"
    failures=$((failures + 1))
  fi
  if [ "$got" != "$status" ]; then
    echo "FAIL $label: exit status $got, expected $status"
    failures=$((failures + 1))
  fi
}

q='"'
check "plain words" "\"$program\" -ma -ujdoe" "" 0
check "empty quote pairs" "\"$program\" \"\" -ma ${q}${q} -u${q}${q}jdoe" "" 0
check "quotes joining stretches" "\"$program\" -u\"j d\"oe -g${q}st${q}${q}aff${q}" "" 101
check "an open quote" "\"$program\" -ma -p\"open end" "" 217
check "backslashes before quotes" "\"$program\" -h\\\"x\\\\\" -a\\\\\\\"y" "" 0
check "tabs and runs of blanks" "\"$program\"  -ma"$'\t'"  -ujdoe  " "" 0
check "parameter 0 unquoted" "echo -ma" "" 0
check "standard input passes through" "\"$program\"" "line one"$'\r\n'"line two" 3
check "bytes above 127" "\"$program\" -p"$'\xe9t\xe9 \xa3\xff' "" 0

# Bad parameters and a program that is not there.
wine "$launch" "$program" "4" >/dev/null 2>&1
[ $? = 125 ] || { echo "FAIL odd hex: expected status 125"; failures=$((failures + 1)); }
wine "$launch" 'Z:\no\such\program.exe' "6161" >/dev/null 2>&1
[ $? = 127 ] || { echo "FAIL missing program: expected status 127"; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "launch.exe: every case passed"
[ "$failures" = 0 ]
