#!/usr/bin/env bash
# Writes an account file of N accounts to standard output: a [GLOBAL]
# section, then [USER=user000001] ... [USER=userN], twelve keys each, a
# blank line after each section, CR LF line ends.
#   bash bench/peers/make_accounts.sh 100000 >accounts.ini
set -euo pipefail
awk -v n="${1:?usage: make_accounts.sh N}" 'BEGIN {
  hash = "$6$Qx7fV2mNp0aLr9Ts$.MqlQZK8SoM6pce82dkBxi4z5dM0hssNaLsCjfloWdQGYdkVWUlxNsSR6rIintgDNcxyAp7TZmqsEsE5ulRti."
  printf "[GLOBAL]\r\nVersion=1\r\n\r\n"
  for (i = 1; i <= n; i++) {
    printf "[USER=user%06d]\r\nGroup=staff\r\nPassword=%s\r\nHomedir=/srv/files/user%06d\r\n", i, hash, i
    printf "Enable=YES\r\nHideHidden=NO\r\nRelPaths=YES\r\nAlwaysAllowLogin=NO\r\nOneLoginPerIP=NO\r\n"
    printf "LoginMesFile=/srv/motd.txt\r\naccess1=/SRV/FILES/USER%06d,RWMELCDP\r\naccess2=/SRV/PUBLIC,RL\r\ntarvex=1\r\n\r\n", i
  }
}'
