#!/bin/sh
# Makes the folders of the default account file and of the log, and an
# empty account file when there is none (an existing one is left as it is):
# what the package's postinst does, for "cmake --install" into the running
# system.
#   make-var-files.sh ACCOUNT_DIR LOG_DIR
# The account file's folder holds the lock and the new contents of each
# run, so it must be writable by whoever runs tarvex; the account file
# holds password hashes, so others get nothing.
set -e
mkdir -p "$1" "$2"
chmod 0750 "$1" "$2"
if [ ! -e "$1/vellum.ini" ]; then
  ( umask 027 && : > "$1/vellum.ini" )
fi
