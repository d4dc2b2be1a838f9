#!/usr/bin/env bash
# Times the two steps of a run whose work grows with the number of keys it
# handles, both done while the run holds the account file's lock:
#   access    one change run given N access entries (-a), which stages and
#             writes the keys access1 ... accessN;
#   read-back one change run on an account whose section holds N keys with
#             values, which reads the whole section back first.
# Each at N = 25,000, 50,000 and 100,000 (KEYS="..." to choose), the median
# of RUNS=3 runs, with the peak resident memory, by /usr/bin/time. The last
# column is the time per key at N divided by the time per key at the
# smallest N: about 1 when the step is linear, about N / smallest N when it
# is quadratic.
#
#   bash bench/many_keys.sh [build-dir]     # builds build-bench (Release) first
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
read -r -a counts <<<"${KEYS:-25000 50000 100000}"
runs=${RUNS:-3}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
if [ ! -x "$build/tarvex" ]; then
  echo "== building tarvex (Release) in $build" >&2
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tarvex >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/tarvex" "$build"/*.so* "$work/"
ini=$work/vellum.ini
# 100,000 parameters need more room than the usual 2 MB for them.
ulimit -s 65536

# The account file of the read-back step: a few accounts around jdoe, whose
# section holds n keys with values.
make_file() {
  awk -v n="$1" 'BEGIN {
    printf "[GLOBAL]\r\nVersion=1\r\n[USER=alice]\r\nGroup=staff\r\ntarvex=1\r\n[USER=jdoe]\r\n"
    for (i = 1; i <= n; i++) printf "key%d=value %d\r\n", i, i
    printf "tarvex=1\r\n[USER=zed]\r\nGroup=staff\r\ntarvex=1\r\n"
  }' >"$work/pristine-$1.ini"
}

# Runs the words RUNS times on a fresh copy of the file; prints the median
# wall time in seconds and the largest peak resident memory in KiB.
measure() {
  local file=$1
  shift
  local times=() peak=0
  for ((r = 0; r < runs; r++)); do
    cp "$file" "$ini"
    local out
    out=$(/usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1)
    times+=("${out% *}")
    ((${out#* } > peak)) && peak=${out#* }
  done
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")" "$peak"
}

printf '| Step | Keys | Median seconds | Peak KiB | Time per key, to the smallest |\n|---|---:|---:|---:|---:|\n'
for step in access read-back; do
  base=""
  for n in "${counts[@]}"; do
    if [ "$step" = access ]; then
      make_file 0
      args=("$work/tarvex" -mc -ujdoe "-i$ini")
      for ((i = 1; i <= n; i++)); do args+=("-a/$i"); done
      read -r seconds peak < <(measure "$work/pristine-0.ini" "${args[@]}")
    else
      make_file "$n"
      read -r seconds peak < <(measure "$work/pristine-$n.ini" "$work/tarvex" -mc -ujdoe -gstaff "-i$ini")
    fi
    per_key=$(awk -v s="$seconds" -v n="$n" 'BEGIN { printf "%.9f", s / n }')
    [ -n "$base" ] || base=$per_key
    ratio=$(awk -v a="$per_key" -v b="$base" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
    printf '| %s | %d | %s | %s | %s |\n' "$step" "$n" "$seconds" "$peak" "$ratio"
  done
done
