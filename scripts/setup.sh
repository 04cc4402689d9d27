#!/bin/sh
# Installs from Debian's packages what the lists named on the command line
# need: scripts/packages/NAME.list for each NAME (one package a line, #
# starts a comment); with no name, every list, as scripts/test.sh needs. A
# package may carry an architecture (libpng-dev:arm64): that architecture is
# added to dpkg first. Each entry script names its own lists; safe to run again.
#   sh scripts/setup.sh [LIST...]      e.g. sh scripts/setup.sh build desktop
set -eu
cd "$(dirname "$0")/.."
lists=""
if [ $# -eq 0 ]; then
  lists=$(ls scripts/packages/*.list)
else
  for name in "$@"; do
    # A name, never a path: only the lists beside this script are read.
    case "$name" in
      *[!a-z0-9-]*|"") echo "setup: $name is not a list name (scripts/packages/NAME.list)" >&2; exit 2 ;;
    esac
    [ -f "scripts/packages/$name.list" ] || {
      echo "setup: no list scripts/packages/$name.list (there are: $(cd scripts/packages && ls *.list | sed 's/\.list$//' | tr '\n' ' ' | sed 's/ $//'))" >&2
      exit 2
    }
    lists="$lists scripts/packages/$name.list"
  done
fi
packages=$(sed 's/#.*//' $lists | tr -s ' \t\n' '\n' | sort -u)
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
