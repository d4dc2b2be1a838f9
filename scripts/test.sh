#!/usr/bin/env bash
# Installs what the build and the tests need (only what is missing), then
# builds the tool twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds, then
# cross-builds for Windows and runs its tests under wine, then runs each fuzz
# target for a short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make g++ libgtest-dev libcrypt-dev clang libclang-rt-14-dev strace
          g++-mingw-w64-x86-64-posix wine wine64)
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

echo "== windows build"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win -j "$jobs"
. scripts/wine-env.sh
trap wine_env_stop EXIT
(cd build-win && ctest --output-on-failure -j "$jobs")
wine_env_stop
trap - EXIT

echo "== fuzz"
bash scripts/fuzz.sh 10
