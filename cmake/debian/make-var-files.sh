#!/bin/sh
# Makes the folders of the default account file and of the log, and an
# empty account file, each only when it is missing: what the package's
# postinst does, for "cmake --install" into the running system with
# TARVEX_VAR_LINKS on. What is there already keeps its owner and mode.
#   make-var-files.sh ACCOUNT_DIR LOG_DIR
# The account file's folder holds the lock and the new contents of each
# run, so it must be writable by whoever runs tarvex; the account file
# holds password hashes, so others get nothing.
set -e
for folder in "$1" "$2"; do
  if [ ! -d "$folder" ]; then
    mkdir -p "$folder"
    chmod 0750 "$folder"
  fi
done
if [ ! -e "$1/vellum.ini" ]; then
  ( umask 027 && : > "$1/vellum.ini" )
fi
