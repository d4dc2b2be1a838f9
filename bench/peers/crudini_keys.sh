#!/bin/sh
# Writes keys with one crudini call per key, as a batch script does:
#   crudini_keys.sh FILE SECTION KEY VALUE [KEY VALUE]...
file=$1 section=$2
shift 2
while [ $# -ge 2 ]; do
  crudini --ini-options=nospace --set "$file" "$section" "$1" "$2" || exit 1
  shift 2
done
