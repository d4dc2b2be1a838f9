# Sourced by the test scripts. Sets sudo to "sudo" unless the script runs as
# root, and defines install_missing PACKAGE...: installs with apt-get those
# of the packages that are not installed yet (nothing when all are).
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"

install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if ((${#missing[@]})); then
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}
