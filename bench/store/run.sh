#!/usr/bin/env bash
# Times one add, change and delete of an account by the built tool on
# account files of 1,000, 10,000 and 100,000 accounts, beside the floor: a
# copy of the file flushed to disk and renamed over it, which any tool that
# replaces the file atomically pays. Then measures each run's peak memory.
# Prints the results as Markdown tables. The runs give no password, so that
# the password library's deliberate slowness does not hide the file's cost.
#   bash bench/store/run.sh [build-dir]      # default: build-bench, made here
# Needs hyperfine and /usr/bin/time (Debian packages hyperfine and time):
# installs them when it can, stops with a message when it cannot.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
sizes=(1000 10000 100000)
runs=${RUNS:-15}

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
command -v jq >/dev/null || need+=(jq)
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  if ! { $sudo apt-get install -y --no-install-recommends "${need[@]}" >/dev/null 2>&1 ||
         { $sudo apt-get update >/dev/null 2>&1 &&
           $sudo apt-get install -y --no-install-recommends "${need[@]}" >/dev/null 2>&1; }; }; then
    echo "benchmark skipped: cannot install ${need[*]}; install them and run again" >&2
    exit 0
  fi
fi

if [ ! -x "$build/tarvex" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tarvex >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/tarvex "$work"/
cp "$build"/*.so* "$work"/ 2>/dev/null || true

# An account file of n accounts, CR LF, twelve keys each.
generate() {
  awk -v n="$1" 'BEGIN {
    hash = "$6$Qx7fV2mNp0aLr9Ts$.MqlQZK8SoM6pce82dkBxi4z5dM0hssNaLsCjfloWdQGYdkVWUlxNsSR6rIintgDNcxyAp7TZmqsEsE5ulRti."
    printf "[GLOBAL]\r\nVersion=1\r\n\r\n"
    for (i = 1; i <= n; i++) {
      printf "[USER=user%06d]\r\nGroup=staff\r\nPassword=%s\r\nHomedir=/srv/files/user%06d\r\n", i, hash, i
      printf "Enable=YES\r\nHideHidden=NO\r\nRelPaths=YES\r\nAlwaysAllowLogin=NO\r\nOneLoginPerIP=NO\r\n"
      printf "LoginMesFile=/srv/motd.txt\r\naccess1=/SRV/FILES/USER%06d,RWMELCDP\r\naccess2=/SRV/PUBLIC,RL\r\ntarvex=1\r\n\r\n", i
    }
  }'
}

describe_machine() {
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'),"
  echo "$(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo) memory, $(uname -sr),"
  echo "file system $(findmnt -n -o FSTYPE -T "$work" 2>/dev/null || stat -f -c %T "$work") on $(df --output=source "$work" | tail -1)."
}

median() { jq -r ".results[$1].median * 1000" "$2"; }

echo "## Time (median of $runs runs, milliseconds; ratio to the floor)"
echo
echo "| Accounts | File size | Floor: copy, flush, rename | Add | Change | Delete |"
echo "|---:|---:|---:|---:|---:|---:|"
declare -A rss
for n in "${sizes[@]}"; do
  generate "$n" >"$work/pristine.ini"
  bytes=$(stat -c %s "$work/pristine.ini")
  middle=$(printf 'user%06d' $((n / 2)))
  ini="$work/vellum.ini"
  prepare="cp $work/pristine.ini $ini"
  hyperfine --style none --runs "$runs" --warmup 2 --export-json "$work/t.json" \
    --prepare "$prepare" \
    -n floor "dd if=$ini of=$ini.copy bs=1M conv=fsync status=none && mv $ini.copy $ini" \
    -n add "$work/tarvex -ma -unewuser -gstaff -h/srv/files/newuser -eyes -a/srv/files/newuser,RWMLCDP" \
    -n change "$work/tarvex -mc -u$middle -gother -eno" \
    -n delete "$work/tarvex -md -u$middle" >/dev/null 2>"$work/hyperfine.log" ||
    { cat "$work/hyperfine.log" >&2; exit 1; }
  floor=$(median 0 "$work/t.json")
  row="| $n | $((bytes / 1024)) KiB | $(printf '%.1f' "$floor")"
  for i in 1 2 3; do
    t=$(median "$i" "$work/t.json")
    row+=" | $(awk -v t="$t" -v f="$floor" 'BEGIN { printf "%.1f (%.2f×)", t, t / f }')"
  done
  echo "$row |"

  for op in add change delete; do
    $prepare
    case $op in
      add) args=(-ma -unewuser -gstaff -h/srv/files/newuser -eyes -a/srv/files/newuser,RWMLCDP) ;;
      change) args=(-mc "-u$middle" -gother -eno) ;;
      delete) args=(-md "-u$middle") ;;
    esac
    rss[$n,$op]=$(/usr/bin/time -f %M "$work/tarvex" "${args[@]}" 2>&1 >/dev/null | tail -1)
  done
done

echo
echo "## Peak resident memory (KiB, /usr/bin/time)"
echo
echo "| Accounts | Add | Change | Delete |"
echo "|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
  echo "| $n | ${rss[$n,add]} | ${rss[$n,change]} | ${rss[$n,delete]} |"
done
echo
describe_machine
