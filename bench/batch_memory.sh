#!/usr/bin/env bash
# Peak memory of large batches: N deletes on a file of the N accounts, and N
# adds on an empty file, at N = 1,000, 100,000 and 1,000,000 (COUNTS). Each
# row shows the batch's size, the peak resident set (/usr/bin/time), and the
# peak against the bound of 4 times the batch plus the 4 MB of a single run.
#
#   bash bench/batch_memory.sh [build-dir]     # default: build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
read -r -a counts <<<"${COUNTS:-1000 100000 1000000}"
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/tarvex" "$build"/libpasswd.so "$work/"
cd "$work"
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
echo "| Batch | Operations | Batch KiB | Peak KiB | Bound KiB (4 × batch + 4096) | Peak / bound |"
echo "|---|---:|---:|---:|---:|---:|"
for n in "${counts[@]}"; do
  awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "[USER=u%06d]\r\ntarvex=1\r\n", i }' >accounts.ini
  awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "-md -uu%06d\n", i }' >deletes.txt
  awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "-ma -uu%06d -gstaff\n", i }' >adds.txt
  for kind in deletes adds; do
    if [ "$kind" = deletes ]; then cp accounts.ini v.ini; else : >v.ini; fi
    kib=$(($(stat -c %s "$kind.txt") / 1024))
    rss=$(peak ./tarvex -iv.ini -q "-b$kind.txt")
    bound=$((4 * kib + 4096))
    echo "| $kind | $n | $kib | $rss | $bound | $(awk -v p="$rss" -v b="$bound" 'BEGIN { printf "%.2f", p / b }') |"
  done
done
