#!/usr/bin/env bash
# Times a batch (-b) beside the floor, beside the same operations as one
# run each, and beside the usual tools once per operation, on one account
# file of N accounts (100,000 by default), and measures memory as the file
# and the batch grow. Writes the results into docs/benchmark.md, between
# its batch markers.
#
#   bash bench/batch.sh [build-dir]      # builds build-bench (Release) first
#
# Rows, each the median of hyperfine runs, the file restored before each:
#   floor            copy the file once, flush it, rename it (floor.c)
#   batch changes    one run of -b with OPS changes of Group, no passwords,
#                    spread over the file
#   single changes   the same OPS changes as OPS runs of the tool, a shell
#                    loop (LOOP_RUNS runs; it takes minutes)
#   batch adds -p    one run of -b with OPS new accounts, each with -p
#   encodings        OPS password encodings: a batch of OPS adds with -p
#                    minus the same batch without -p, on an empty file
#   peers            crudini (all keys of one operation in one call),
#                    Python's configparser and the Windows profile functions
#                    (bench/peers/profile_edit.c under wine, its server kept
#                    running): one operation timed once, times OPS (each
#                    operation is one whole run of the peer)
# Memory: peak resident set (/usr/bin/time) of batches of 1k, 10k and 100k
# changes on the N-account file, and of single runs on files of 1k and N
# accounts. Environment: ACCOUNTS=100000 OPS=1000 RUNS=5 LOOP_RUNS=1
# MEMORY_OPS="1000 10000 100000" PEERS="crudini configparser profile" (PEERS= for
# none) OUT=docs/benchmark.md (OUT=- prints instead). The machine is shared
# and noisy: read the ratios within one run, not times across runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
accounts=${ACCOUNTS:-100000}
ops=${OPS:-1000}
runs=${RUNS:-5}
loop_runs=${LOOP_RUNS:-1}
read -r -a memory_ops <<<"${MEMORY_OPS:-1000 10000 100000}"
read -r -a peers <<<"${PEERS-crudini configparser profile}"
out=${OUT:-docs/benchmark.md}
note() { echo "== $*" >&2; }

for tool in hyperfine jq /usr/bin/time cc; do
  command -v "$tool" >/dev/null ||
    { echo "bench/batch.sh needs hyperfine, jq, time and cc (apt-get install hyperfine jq time gcc)" >&2; exit 1; }
done
if [ ! -x "$build/tarvex" ]; then
  note "building tarvex (Release) in $build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j 2 --target tarvex >/dev/null
fi
work=$(mktemp -d)
wine_prefix=
trap '[ -n "$wine_prefix" ] && WINEPREFIX=$wine_prefix wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
cp "$build/tarvex" "$build"/*.so* "$work/" 2>/dev/null || cp "$build/tarvex" "$work/"
cc -O2 -o "$work/floor" bench/peers/floor.c
cd "$work"
bash "$OLDPWD/bench/peers/make_accounts.sh" "$accounts" >big.ini
bash "$OLDPWD/bench/peers/make_accounts.sh" 1000 >small.ini
: >empty.ini
step=$((accounts / ops)); ((step > 0)) || step=1
awk -v n="$ops" -v s="$step" -v a="$accounts" \
  'BEGIN { for (i = 1; i <= n; i++) printf "-mc -uuser%06d -gothers\n", ((i - 1) * s) % a + 1 }' >changes.txt
awk -v n="$ops" 'BEGIN { for (i = 1; i <= n; i++) printf "-ma -unew%06d -gstaff -pS3cret%06d\n", i, i }' >adds-p.txt
awk -v n="$ops" 'BEGIN { for (i = 1; i <= n; i++) printf "-ma -unew%06d -gstaff\n", i }' >adds.txt
chmod 600 ./*.txt
# The single runs: the batch's lines as command lines, one run each.
{ echo 'while read -r m u g; do ./tarvex -iv.ini -q "$m" "$u" "$g"; done <changes.txt'; } >loop.sh

median() { jq -r ".results[$2].median * 1000" "$1"; }
note "floor, batch of $ops changes, batch of $ops adds with passwords ($runs runs each)"
hyperfine -N -w 1 -r "$runs" --prepare 'cp big.ini v.ini' --export-json main.json \
  './floor v.ini' './tarvex -iv.ini -q -bchanges.txt' './tarvex -iv.ini -q -badds-p.txt' >/dev/null
floor=$(median main.json 0); batch=$(median main.json 1); adds=$(median main.json 2)
note "$ops encodings"
hyperfine -N -w 1 -r "$runs" --prepare 'cp empty.ini v.ini' --export-json enc.json \
  './tarvex -iv.ini -q -badds-p.txt' './tarvex -iv.ini -q -badds.txt' >/dev/null
encodings=$(awk -v a="$(median enc.json 0)" -v b="$(median enc.json 1)" 'BEGIN { print a - b }')
note "$ops single runs ($loop_runs run(s); minutes)"
hyperfine -w 0 -r "$loop_runs" --prepare 'cp big.ini v.ini' --export-json loop.json 'bash loop.sh' >/dev/null
loop=$(median loop.json 0)

declare -A peer_ms
for peer in "${peers[@]}"; do
  case $peer in
    crudini) command -v crudini >/dev/null || continue
      cmd="crudini --ini-options=nospace --set v.ini USER=user$(printf %06d $((accounts / 2))) Group others" ;;
    configparser) command -v python3 >/dev/null || continue
      cmd="python3 $OLDPWD/bench/peers/configparser_edit.py v.ini USER=user$(printf %06d $((accounts / 2))) Group others" ;;
    profile) command -v x86_64-w64-mingw32-gcc >/dev/null && command -v wine >/dev/null || continue
      x86_64-w64-mingw32-gcc -O2 -o profile_edit.exe "$OLDPWD/bench/peers/profile_edit.c"
      wine_prefix=$work/wine
      export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEARCH=win64
      note "starting wine once (a fresh prefix takes a while)"
      # A server that stays between the runs, as on a machine in use.
      wineserver -p >/dev/null 2>&1 || true
      wineboot -i >/dev/null 2>&1 || true
      # The path with backslashes goes through a script: hyperfine would take them as escapes.
      printf '#!/bin/sh\nexec wine ./profile_edit.exe %q USER=user%06d Group others\n' \
        "Z:${work//\//\\}\\v.ini" $((accounts / 2)) >profile.sh
      chmod +x profile.sh
      cmd=./profile.sh ;;
    *) continue ;;
  esac
  note "$peer, one operation"
  hyperfine -N -w 0 -r 1 --prepare 'cp big.ini v.ini' --export-json "$peer.json" "$cmd" >/dev/null 2>&1 ||
    { note "$peer failed: left out"; continue; }
  peer_ms[$peer]=$(awk -v t="$(median "$peer.json" 0)" -v n="$ops" 'BEGIN { print t * n }')
done

note "memory"
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
declare -A memory
for n in "${memory_ops[@]}"; do
  awk -v n="$n" -v a="$accounts" 'BEGIN { for (i = 1; i <= n; i++) printf "-mc -uuser%06d -gothers\n", (i - 1) % a + 1 }' >m.txt
  cp big.ini v.ini; memory[batch,$n]=$(rss ./tarvex -iv.ini -q -bm.txt)
done
cp small.ini v.ini; memory[single,1000]=$(rss ./tarvex -iv.ini -q -mc -uuser000500 -gothers)
cp big.ini v.ini; memory[single,$accounts]=$(rss ./tarvex -iv.ini -q -mc -uuser$(printf %06d $((accounts / 2))) -gothers)

fmt() { awk -v t="$1" 'BEGIN { printf (t < 100 ? "%.1f" : "%.0f"), t }'; }
ratio() { awk -v t="$1" -v f="$2" 'BEGIN { printf "%.2f", t / f }'; }
results() {
  local size; size=$(($(stat -c %s big.ini) / 1024))
  echo "Run on $(date -u +%Y-%m-%d) by \`bash bench/batch.sh\`: $(nproc) cores, Linux $(uname -r)," \
       "$accounts accounts ($size KiB), $ops operations; medians of $runs runs ($loop_runs for the single runs);" \
       "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
  echo
  echo "| What | Time (ms) | Floors |"
  echo "|---|---:|---:|"
  echo "| floor: copy, flush, rename the file once | $(fmt "$floor") | 1.00 |"
  echo "| batch of $ops changes (-b) | $(fmt "$batch") | $(ratio "$batch" "$floor") |"
  echo "| $ops single runs of the same changes (shell loop) | $(fmt "$loop") | $(ratio "$loop" "$floor") |"
  for peer in "${!peer_ms[@]}"; do
    echo "| $peer, once per operation (≈ one operation × $ops) | ≈ $(fmt "${peer_ms[$peer]}") | $(ratio "${peer_ms[$peer]}" "$floor") |"
  done
  echo "| batch of $ops adds with -p | $(fmt "$adds") | $(ratio "$adds" "$floor") |"
  echo "| $ops password encodings alone | $(fmt "$encodings") | $(ratio "$encodings" "$floor") |"
  echo
  local bound; bound=$(awk -v f="$floor" -v e="$encodings" 'BEGIN { print f + 1.1 * e }')
  echo "- batch of $ops changes within 2 floors: $(awk -v r="$(ratio "$batch" "$floor")" 'BEGIN { print (r <= 2 ? "met" : "missed") }') ($(ratio "$batch" "$floor")×)"
  echo "- batch of $ops adds with -p within 1 floor + 1.1 × $ops encodings ($(fmt "$bound") ms): $(awk -v a="$adds" -v b="$bound" 'BEGIN { print (a <= b ? "met" : "missed") }') ($(fmt "$adds") ms)"
  echo
  echo "Peak resident memory in KiB:"
  echo
  echo "| Run | Peak memory (KiB) |"
  echo "|---|---:|"
  echo "| single change, 1000 accounts | ${memory[single,1000]} |"
  echo "| single change, $accounts accounts | ${memory[single,$accounts]} |"
  for n in "${memory_ops[@]}"; do
    echo "| batch of $n changes, $accounts accounts | ${memory[batch,$n]} |"
  done
}
cd "$OLDPWD"
if [ "$out" = - ]; then
  (cd "$work" && results)
else
  (cd "$work" && results) >"$work/results.md"
  if ! grep -q '<!-- batch results -->' "$out"; then
    printf '\n## Batches\n\n<!-- batch results -->\n<!-- end of batch results -->\n' >>"$out"
  fi
  awk -v file="$work/results.md" '
    /<!-- end of batch results -->/ { skip = 0 }
    skip { next }
    { print }
    /<!-- batch results -->/ { while ((getline line < file) > 0) print line; skip = 1 }
  ' "$out" >"$work/out.md" && cp "$work/out.md" "$out"
  note "results written to $out"
fi
