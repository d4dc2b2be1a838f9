#!/usr/bin/env bash
# Single runs on the largest file against the floor, measured in turn round
# after round (bench/paired.py), which holds on a machine whose speed
# drifts better than medians taken one command after the other.
#
#   bash bench/single.sh [build-dir]        # builds build-bench (Release)
#
# Environment: ACCOUNTS=100000 ROUNDS=40; COMPARE=dir also times the tool
# built in dir ("before"), in the same rounds. Prints a table per operation:
# add (all twelve keys and -p), change (Group of the middle account),
# delete (the middle account), then whether the tool's wall ratio is within
# 1.15 of the floor, the bound single runs are held to.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
accounts=${ACCOUNTS:-100000}
rounds=${ROUNDS:-40}
if [ ! -x "$build/tarvex" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tarvex >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/floor" bench/peers/floor.c
bash bench/peers/make_accounts.sh "$accounts" >"$work/pristine.ini"
ini=$work/vellum.ini
middle=$(printf 'user%06d' $((accounts / 2)))
declare -A args=(
  [add]="-ma -unewuser -pS3cret -gstaff -h/srv/files/newuser -eyes -xno -ryes -nno -ono -f/srv/motd.txt -a/srv/files/newuser,RWMELCDP -a/srv/public,RL"
  [change]="-mc -u$middle -gother"
  [delete]="-md -u$middle")
echo "$accounts accounts ($(stat -c %s "$work/pristine.ini") bytes), $rounds rounds; $(nproc) cores, $(uname -sr)"
for op in add change delete; do
  echo
  echo "$op:"
  commands=("tarvex=$PWD/$build/tarvex ${args[$op]} -i$ini")
  [ -n "${COMPARE:-}" ] && commands+=("before=$(cd "$COMPARE" && pwd)/tarvex ${args[$op]} -i$ini")
  table=$(python3 bench/paired.py "$rounds" "$work/pristine.ini" "$ini" "${commands[@]}" "floor=$work/floor $ini")
  echo "$table"
  ratio=$(awk -F' *[|] *' '$2 == "tarvex" { print $4 }' <<<"$table")
  echo
  echo "- $op within 1.15× the floor: $(awk -v r="$ratio" 'BEGIN { print (r <= 1.15 ? "met" : "missed") }') (${ratio}×)"
done
