#!/usr/bin/env bash
# How long a batch holds the account file's lock: from the lock taken
# (the first flock that succeeds) to the process's end, read off strace's
# time stamps, for a batch of OPS adds with -p and the same batch without
# passwords, on a file of ACCOUNTS accounts; the median of RUNS runs each.
# Passwords are encoded before the lock is taken, so the two should hold it
# about as long (the bound: within 1.2 times).
#
#   bash bench/lock_hold.sh [build-dir]     # builds build-bench (Release)
#
# Environment: ACCOUNTS=100000 OPS=1000 RUNS=5; COMPARE=dir also measures
# the tool built in dir. Needs strace.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
accounts=${ACCOUNTS:-100000}
ops=${OPS:-1000}
runs=${RUNS:-5}
command -v strace >/dev/null || { echo "needs strace" >&2; exit 1; }
if [ ! -x "$build/tarvex" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tarvex >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash bench/peers/make_accounts.sh "$accounts" >"$work/pristine.ini"
awk -v n="$ops" 'BEGIN { for (i = 0; i < n; i++) printf "-ma -unew%06d -pS3cret%d\n", i, i }' >"$work/with.txt"
awk -v n="$ops" 'BEGIN { for (i = 0; i < n; i++) printf "-ma -unew%06d\n", i }' >"$work/without.txt"

# hold TOOL BATCH: the median lock hold in milliseconds.
hold() {
  local tool=$1 batch=$2 i
  for ((i = 0; i < runs; i++)); do
    cp "$work/pristine.ini" "$work/vellum.ini"
    strace -f -ttt -e trace=flock -o "$work/trace" "$tool" -b"$batch" -i"$work/vellum.ini" -q
    awk '/flock\(.*LOCK_EX.*= 0/ && !start { start = $2 } /exited with/ { end = $2 }
         END { printf "%.1f\n", (end - start) * 1000 }' "$work/trace"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo "$accounts accounts, batches of $ops adds, median of $runs runs; $(nproc) cores"
echo
echo "| Tool | Lock held, with -p (ms) | Lock held, without (ms) | Ratio |"
echo "|---|---:|---:|---:|"
tools=("tarvex=$PWD/$build/tarvex")
[ -n "${COMPARE:-}" ] && tools+=("before=$(cd "$COMPARE" && pwd)/tarvex")
for entry in "${tools[@]}"; do
  name=${entry%%=*}
  tool=${entry#*=}
  with=$(hold "$tool" "$work/with.txt")
  without=$(hold "$tool" "$work/without.txt")
  echo "| $name | $with | $without | $(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2f", a / b }') |"
done
