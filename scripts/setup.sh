#!/bin/sh
# Installs what the build and the tests need from Debian's packages.
# Used by play.sh and test.sh; safe to run again.
set -eu
packages="build-essential cmake pkg-config libgtest-dev libbenchmark-dev libsdl2-dev libx11-dev libpng-dev
xvfb xdotool evilwm imagemagick x11-apps python3-pil fonts-dejavu-core"
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "setup: installing$missing" >&2
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
