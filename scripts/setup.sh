#!/bin/sh
# Installs what the build and the tests need from Debian's packages: every
# name in scripts/packages/*.list (one a line, # starts a comment). Used by
# play.sh and test.sh; safe to run again.
set -eu
cd "$(dirname "$0")/.."
packages=$(sed 's/#.*//' scripts/packages/*.list | tr -s ' \t\n' '\n' | sort -u)
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "setup: installing$missing" >&2
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
