#!/usr/bin/env bash
# Installs what the build and the tests need (only what is missing), then
# builds the tool twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds, then runs
# each fuzz target for a short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make g++ libgtest-dev libcrypt-dev clang libclang-rt-14-dev strace acl attr)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
for variant in plain sanitize; do
  sanitize=OFF
  [ "$variant" = sanitize ] && sanitize=ON
  echo "== $variant build"
  cmake -S . -B "build-$variant" -DTARVEX_SANITIZE="$sanitize" >/dev/null
  cmake --build "build-$variant" -j "$jobs"
  (cd "build-$variant" && ctest --output-on-failure -j "$jobs")
done

echo "== fuzz"
bash scripts/fuzz.sh 10
