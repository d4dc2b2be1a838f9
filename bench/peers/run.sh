#!/usr/bin/env bash
# Times tarvex beside the floor and the usual ways of editing an INI file,
# on account files of 1,000, 10,000 and 100,000 accounts, and writes the
# results into docs/benchmark.md (between its results markers).
#
#   bash bench/peers/run.sh [build-dir]
#
# Operations: add a new account with every key, change one key of the
# account in the middle of the file, delete the account in the middle.
# Contenders:
#   tarvex         the tool, built with -DCMAKE_BUILD_TYPE=Release
#   floor          copy the file once, flush the copy to disk, rename it over
#                  the file (floor.c): what any tool that replaces the file
#                  atomically pays at least
#   crudini        one crudini call per key, as a batch script does
#   crudini-merge  one crudini call with all keys (--merge from standard input)
#   configparser   a small Python configparser script (configparser_edit.py)
#   profile        the Windows profile functions, WritePrivateProfileStringA
#                  once per key (profile_edit.c), built with mingw-w64 and run
#                  under wine after wine has started once
# Medians by hyperfine; peak resident memory by /usr/bin/time. Environment:
#   SIZES="1000 10000 100000"  account counts
#   RUNS=10                    runs of tarvex and the floor per operation
#   PEER_RUNS="3 1 1"          runs of each peer per operation, per size
#   PEER_LIMIT=90              seconds: a peer whose run would take longer (its
#                              time at the size before, scaled by the file
#                              size) is not run; its time is shown estimated
#   PEERS="crudini crudini-merge configparser profile"   (PEERS= for none)
#   OUT=docs/benchmark.md      the document to update; OUT=- prints instead
#   COMPARE=dir                also time the tarvex built in dir ("tarvex-b"),
#                              beside the first in the same runs
# The peers take seconds to tens of seconds per operation on the largest
# file; the whole run stays within about a quarter of an hour on two cores.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build-bench}
read -r -a sizes <<<"${SIZES:-1000 10000 100000}"
read -r -a peer_runs <<<"${PEER_RUNS:-3 1 1}"
peer_limit=${PEER_LIMIT:-90}
runs=${RUNS:-10}
read -r -a peers <<<"${PEERS-crudini crudini-merge configparser profile}"
out=${OUT:-docs/benchmark.md}

note() { echo "== $*" >&2; }

# ---- Tools: installed when missing and possible; a peer without its tools is left out.
install() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  note "installing ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { $sudo apt-get update -qq >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null 2>&1; }
}
install hyperfine time jq gcc cmake make g++ libcrypt-dev ||
  { echo "benchmark needs hyperfine, time, jq, gcc, cmake: install them and run again" >&2; exit 1; }
has_peer() { [[ " ${peers[*]} " == *" $1 "* ]]; }
drop_peer() {
  echo "leaving out $1: $2" >&2
  local kept=()
  for p in "${peers[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  peers=("${kept[@]}")
}
if has_peer crudini || has_peer crudini-merge; then
  install crudini || { drop_peer crudini "crudini not installable"; drop_peer crudini-merge "crudini not installable"; }
fi
if has_peer configparser; then command -v python3 >/dev/null || drop_peer configparser "no python3"; fi
if has_peer profile; then
  install gcc-mingw-w64-x86-64 wine wine64 || drop_peer profile "mingw-w64 or wine not installable"
fi

# ---- Build.
if [ ! -x "$build/tarvex" ]; then
  note "building tarvex (Release) in $build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tarvex >/dev/null
fi
work=$(mktemp -d)
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -p "$work/bin" "$work/cmd" "$work/rss" "$work/json"
cp "$build/tarvex" "$work/bin/"
cp "$build"/*.so* "$work/bin/" 2>/dev/null || true
own=(tarvex)
if [ -n "${COMPARE:-}" ]; then
  mkdir -p "$work/bin-b"
  cp "$COMPARE/tarvex" "$work/bin-b/"
  cp "$COMPARE"/*.so* "$work/bin-b/" 2>/dev/null || true
  own+=(tarvex-b)
fi
cc -O2 -o "$work/bin/floor" bench/peers/floor.c
ini=$work/vellum.ini

if has_peer profile; then
  x86_64-w64-mingw32-gcc -O2 -o "$work/bin/profile_edit.exe" bench/peers/profile_edit.c
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEARCH=win64
  note "starting wine once (a fresh prefix takes a while)"
  # A server that stays between the timed runs, as on a machine in use.
  wineserver -p >/dev/null 2>&1 || true
  wineboot -i >/dev/null 2>&1 || true
  printf '[S]\r\nk=v\r\n' >"$work/warm.ini"
  wine "$work/bin/profile_edit.exe" "Z:${work//\//\\}\\warm.ini" S k w >/dev/null 2>&1 ||
    drop_peer profile "wine cannot run the mingw program"
fi

# ---- What each operation writes.
middle_user() { printf 'user%06d' $(($1 / 2)); }
hash='$6$Qx7fV2mNp0aLr9Ts$.MqlQZK8SoM6pce82dkBxi4z5dM0hssNaLsCjfloWdQGYdkVWUlxNsSR6rIintgDNcxyAp7TZmqsEsE5ulRti.'
add_keys=(Group staff Password "$hash" Homedir /srv/files/newuser Enable YES HideHidden NO
          RelPaths YES AlwaysAllowLogin NO OneLoginPerIP NO LoginMesFile /srv/motd.txt
          access1 /SRV/FILES/NEWUSER,RWMELCDP access2 /SRV/PUBLIC,RL tarvex 1)
tarvex_add="$work/bin/tarvex -ma -unewuser -pS3cret -gstaff -h/srv/files/newuser -eyes -xno -ryes -nno -ono -f/srv/motd.txt -a/srv/files/newuser,RWMELCDP -a/srv/public,RL -i$ini"

# Writes an executable script $work/cmd/NAME that runs the words given, quoted.
script() {
  local name=$1
  shift
  { echo '#!/bin/sh'; printf 'exec'; printf ' %q' "$@"; echo; } >"$work/cmd/$name"
  chmod +x "$work/cmd/$name"
}
peer_scripts() {  # section of the middle account
  local section=$1 winfile="Z:${ini//\//\\}"
  script crudini-add sh "$root/bench/peers/crudini_keys.sh" "$ini" USER=newuser "${add_keys[@]}"
  script crudini-change crudini --ini-options=nospace --set "$ini" "$section" Group other
  script crudini-delete crudini --del "$ini" "$section"
  local merge_add=""
  for ((i = 0; i < ${#add_keys[@]}; i += 2)); do merge_add+="${add_keys[i]}=${add_keys[i+1]}"$'\n'; done
  printf '%s' "$merge_add" >"$work/merge-add.ini"
  printf 'Group=other\n' >"$work/merge-change.ini"
  printf '#!/bin/sh\nexec crudini --ini-options=nospace --merge %q USER=newuser <%q\n' "$ini" "$work/merge-add.ini" >"$work/cmd/crudini-merge-add"
  printf '#!/bin/sh\nexec crudini --ini-options=nospace --merge %q %q <%q\n' "$ini" "$section" "$work/merge-change.ini" >"$work/cmd/crudini-merge-change"
  script crudini-merge-delete crudini --del "$ini" "$section"
  chmod +x "$work/cmd"/*
  local py=$root/bench/peers/configparser_edit.py
  script configparser-add python3 "$py" "$ini" USER=newuser "${add_keys[@]}"
  script configparser-change python3 "$py" "$ini" "$section" Group other
  script configparser-delete python3 "$py" "$ini" "$section"
  local exe=$work/bin/profile_edit.exe
  script profile-add wine "$exe" "$winfile" USER=newuser "${add_keys[@]}"
  script profile-change wine "$exe" "$winfile" "$section" Group other
  script profile-delete wine "$exe" "$winfile" "$section"
}

median_ms() { jq -r ".results[] | select(.command == \"$2\") | .median * 1000" "$1"; }
max_of() { sort -n "$1" | tail -1; }

declare -A ms rss estimated
declare -a bytes
ops=(add change delete)
for s in "${!sizes[@]}"; do
  n=${sizes[s]}
  prs=${peer_runs[s]:-1}
  bash bench/peers/make_accounts.sh "$n" >"$work/pristine.ini"
  bytes[n]=$(stat -c %s "$work/pristine.ini")
  section=USER=$(middle_user "$n")
  peer_scripts "$section"
  for op in "${ops[@]}"; do
    case $op in
      add) tarvex_cmd=$tarvex_add ;;
      change) tarvex_cmd="$work/bin/tarvex -mc -u$(middle_user "$n") -gother -i$ini" ;;
      delete) tarvex_cmd="$work/bin/tarvex -md -u$(middle_user "$n") -i$ini" ;;
    esac
    note "$n accounts, $op: ${own[*]} and the floor, $runs runs each"
    compared=()
    [ -n "${COMPARE:-}" ] && compared=(-n tarvex-b "${tarvex_cmd/$work\/bin\//$work/bin-b/}")
    hyperfine -N --style none --runs "$runs" --warmup 2 --prepare "cp $work/pristine.ini $ini" \
      --export-json "$work/json/$n-$op-own.json" \
      -n tarvex "$tarvex_cmd" "${compared[@]}" -n floor "$work/bin/floor $ini" >/dev/null
    for tool in "${own[@]}" floor; do
      ms[$n,$op,$tool]=$(median_ms "$work/json/$n-$op-own.json" "$tool")
      cp "$work/pristine.ini" "$ini"
      case $tool in
        tarvex) read -r -a words <<<"$tarvex_cmd" ;;
        tarvex-b) read -r -a words <<<"${tarvex_cmd/$work\/bin\//$work/bin-b/}" ;;
        floor) words=("$work/bin/floor" "$ini") ;;
      esac
      rss[$n,$op,$tool]=$(/usr/bin/time -f %M "${words[@]}" 2>&1 >/dev/null | tail -1)
    done

    for peer in "${peers[@]}"; do
      if ((s > 0)); then
        estimate=$(awk -v t="${ms[${sizes[s-1]},$op,$peer]}" -v a="${bytes[${sizes[s-1]}]}" -v b="${bytes[n]}" \
                     'BEGIN { printf "%.0f", t * b / a }')
        if ((estimate > peer_limit * 1000)); then
          note "$n accounts, $op: $peer left out, about $((estimate / 1000)) s a run"
          ms[$n,$op,$peer]=$estimate
          estimated[$n,$op,$peer]=1
          rss[$n,$op,$peer]="-"
          continue
        fi
      fi
      note "$n accounts, $op: $peer, $prs run(s)"
      rm -f "$work/rss/$peer"
      hyperfine --style none --runs "$prs" --prepare "cp $work/pristine.ini $ini" \
        --export-json "$work/json/$n-$op-$peer.json" \
        -n "$peer" "/usr/bin/time -a -o $work/rss/$peer -f %M $work/cmd/$peer-$op" >/dev/null
      ms[$n,$op,$peer]=$(median_ms "$work/json/$n-$op-$peer.json" "$peer")
      rss[$n,$op,$peer]=$(max_of "$work/rss/$peer")
    done
  done
done

# ---- The results, as Markdown.
fmt_ms() { awk -v t="$1" 'BEGIN { printf (t < 100 ? "%.1f" : "%.0f"), t }'; }
ratio() { awk -v t="$1" -v f="$2" 'BEGIN { printf "%.2f", t / f }'; }
results() {
  echo "Run on $(date -u +%Y-%m-%d) by \`bash bench/peers/run.sh\`: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))," \
       "$(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo) memory, Linux $(uname -r)," \
       "$(df --output=fstype "$work" | tail -1) on $(df --output=source "$work" | tail -1) ($(lsblk -dno ROTA "$(df --output=source "$work" | tail -1)" 2>/dev/null | sed 's/ //g; s/^1$/reported rotational, a virtual disk/; s/^0$/non-rotational/'))."
  echo "Versions: $(hyperfine --version), $(crudini --version 2>/dev/null || echo "crudini -"), $(python3 --version 2>&1), $(wine --version 2>/dev/null | head -1 || echo "wine -")."
  echo "tarvex and the floor: median of $runs runs after 2 warm-up runs; peers: median of ${peer_runs[*]} run(s) for the sizes in order."
  echo
  echo "Median wall time in milliseconds, and in brackets its ratio to the floor of the same operation; peak resident memory in KiB."
  echo "≈ marks a time estimated from the size before (scaled by the file size, which flatters the peer), not run: a run would take longer than $peer_limit s."
  echo
  echo "| Accounts (file size) | Tool | Add | Change | Delete | Peak memory add / change / delete |"
  echo "|---|---|---:|---:|---:|---:|"
  for n in "${sizes[@]}"; do
    for tool in "${own[@]}" floor "${peers[@]}"; do
      row="| $n ($((bytes[n] / 1024)) KiB) | $tool"
      for op in "${ops[@]}"; do
        local mark=""
        [ -n "${estimated[$n,$op,$tool]:-}" ] && mark="≈ "
        row+=" | $mark$(fmt_ms "${ms[$n,$op,$tool]}") ($(ratio "${ms[$n,$op,$tool]}" "${ms[$n,$op,floor]}")×)"
      done
      row+=" | ${rss[$n,add,$tool]} / ${rss[$n,change,$tool]} / ${rss[$n,delete,$tool]} |"
      echo "$row"
    done
  done
  echo
  local big=${sizes[-1]} small=${sizes[0]}
  echo "Targets on $big accounts:"
  for op in "${ops[@]}"; do
    local r
    r=$(ratio "${ms[$big,$op,tarvex]}" "${ms[$big,$op,floor]}")
    echo "- $op within 1.15× the floor: $(awk -v r="$r" 'BEGIN { print (r <= 1.15 ? "met" : "missed") }') (${r}×)"
  done
  for op in "${ops[@]}"; do
    local a=${rss[$big,$op,tarvex]} b=${rss[$small,$op,tarvex]}
    echo "- $op peak memory under 4 MB and as on $small accounts: $( ((a < 4096 && a <= b + 256)) && echo met || echo missed) ($a KiB against $b KiB)"
  done
}

if [ "$out" = - ]; then
  results
else
  results >"$work/results.md"
  if [ ! -f "$out" ] || ! grep -q '<!-- results -->' "$out"; then
    printf '# Benchmark\n\n<!-- results -->\n<!-- end of results -->\n' >"$out"
  fi
  awk -v file="$work/results.md" '
    /<!-- end of results -->/ { skip = 0 }
    !skip { print }
    /<!-- results -->/ { while ((getline line < file) > 0) print line; skip = 1 }
  ' "$out" >"$work/doc.md"
  cp "$work/doc.md" "$out"
  note "results written to $out"
fi
