#!/bin/sh
# Installs what the build and the tests need from Debian's packages: every
# name in scripts/packages/*.list (one a line, # starts a comment). A name
# may carry an architecture (libpng-dev:arm64): that architecture is added
# to dpkg first. Used by play.sh and test.sh; safe to run again.
set -eu
cd "$(dirname "$0")/.."
packages=$(sed 's/#.*//' scripts/packages/*.list | tr -s ' \t\n' '\n' | sort -u)
native=$(dpkg --print-architecture)
# Installed for this machine's architecture (or for all), or for the one
# named. A plain `dpkg -s NAME` fails once a library is installed for two
# architectures, as the arm64 cross-build has it.
installed() {
  case "$1" in
    *:*) dpkg-query -W -f '${db:Status-Abbrev}\n' "$1" 2>/dev/null | grep -q '^ii' ;;
    *) dpkg-query -W -f '${Architecture} ${db:Status-Abbrev}\n' "$1" 2>/dev/null | grep -Eq "^($native|all) ii" ;;
  esac
}
missing=""
for p in $packages; do
  installed "$p" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
for arch in $(echo "$missing" | tr ' ' '\n' | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' | sort -u); do
  [ "$arch" = "$native" ] && continue
  dpkg --print-foreign-architectures | grep -qx "$arch" || {
    echo "setup: adding the $arch architecture" >&2
    $sudo dpkg --add-architecture "$arch"
  }
done
echo "setup: installing$missing" >&2
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
