#!/bin/sh
# The Debian package as sh scripts/package.sh makes it (in a build folder of
# its own): its fields and dependencies, its files, lintian without errors or
# warnings, the unpacked simulator running a short game, and an install and
# purge in a dpkg database of its own, which leaves nothing behind.
# Usage: deb.sh SOURCE VERSION APP_ID [arm64 SIM]
# With arm64 the package is cross-built for 64-bit ARM, its dependencies are
# checked against the arm64 libraries, and its simulator runs under
# qemu-aarch64 on a stored script (tests/scripts/play_stage1_clear.sim),
# whose trace must be the one this machine's SIM writes.
set -u
source=$1 version=$2 appid=$3 arch=${4:-} nativesim=${5:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is not installed (scripts/packages/package.list)"; }
need dpkg-deb
need dpkg-shlibdeps
need lintian
[ "$(id -u)" -eq 0 ] || need fakeroot
run=""  # what runs the package's programs here
if [ -n "$arch" ]; then
  [ "$arch" = arm64 ] || fail "no cross-built package for '$arch' (arm64 is the one there is)"
  [ -x "$nativesim" ] || fail "no simulator of this machine to compare with: '$nativesim'"
  command -v qemu-aarch64 >/dev/null || fail "qemu-aarch64 is not installed (scripts/packages/arm64.list)"
  run=qemu-aarch64
fi

build=$tmp/build
if [ -n "$arch" ]; then
  BRICKPLAY_PACKAGE_DIR=$build BRICKPLAY_PACKAGE_WINDOWS=0 sh "$source/scripts/package.sh" --arch "$arch" >"$tmp/log" 2>&1
else
  BRICKPLAY_PACKAGE_DIR=$build BRICKPLAY_PACKAGE_WINDOWS=0 sh "$source/scripts/package.sh" >"$tmp/log" 2>&1
fi || fail "scripts/package.sh: $(tail -n 30 "$tmp/log")"
arch=${arch:-$(dpkg --print-architecture)}
deb=$build/brickplay_${version}_$arch.deb
[ -f "$deb" ] || fail "no $deb: $(tail -n 5 "$tmp/log")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brickplay ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), not $arch"
[ "$(field Recommends)" = libdecor-0-plugin-1-cairo ] || fail "Recommends: $(field Recommends), not the decoration plugin"
depends=$(field Depends)
# The runtime package of the SDL2 this build links, by whatever
# name this Debian release gives them, and every dependency satisfied here.
# A program of another architecture names its libraries (objdump reads any
# ELF) and finds them in that architecture's multiarch folder.
libpath() {
  if [ "$arch" = "$(dpkg --print-architecture)" ]; then
    ldd "$1" | sed -n "s|.*$2 => \([^ ]*\) .*|\1|p"
  else
    objdump -p "$1" | grep -q "NEEDED *$2\$" || return 0
    triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
    for d in /lib/$triplet /usr/lib/$triplet; do [ -e "$d/$2" ] && { echo "$d/$2"; return 0; }; done
  fi
}
for pair in brickplay:libSDL2-2.0.so.0; do
  prog=${pair%%:*} lib=${pair#*:}
  path=$(libpath "$build/$prog" "$lib")
  [ -n "$path" ] || fail "$prog does not link $lib"
  pkg=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$pkg" ] || pkg=$(dpkg -S "$path" | head -n 1 | cut -d: -f1)
  echo "$depends" | tr ',' '\n' | grep -q "^ *$pkg\( \|$\)" || fail "Depends lacks $pkg (of $lib): $depends"
done
echo "$depends" | tr ',' '\n' | while read -r name op ver; do
  have=$(dpkg-query -W -f '${Version}' "$name:$arch" 2>/dev/null) ||
    have=$(dpkg-query -W -f '${Version}' "$name" 2>/dev/null) || fail "dependency $name is not a package here"
  [ -z "$op" ] || dpkg --compare-versions "$have" "$(echo "$op" | tr -d '(')" "$(echo "$ver" | tr -d ')')" ||
    fail "dependency $name $op $ver is not met by $have"
done || exit 1

dpkg-deb -x "$deb" "$tmp/x" || fail "dpkg-deb -x"
sizes="16 24 32 48 64 128 192 256 512"
{
  echo usr/games/brickplay
  echo usr/games/brickplay-replay
  echo usr/games/brickplay-sim
  echo usr/share/applications/brickplay.desktop
  echo "usr/share/metainfo/$appid.metainfo.xml"
  for n in $sizes; do echo "usr/share/icons/hicolor/${n}x$n/apps/brickplay.png"; done
  echo usr/share/man/man6/brickplay.6.gz
  echo usr/share/man/man6/brickplay-replay.6.gz
  echo usr/share/man/man6/brickplay-sim.6.gz
  echo usr/share/doc/brickplay/copyright
  echo usr/share/doc/brickplay/changelog.gz
} | sort >"$tmp/expected"
(cd "$tmp/x" && find . -type f | sed 's|^\./||' | sort) >"$tmp/files"
diff "$tmp/expected" "$tmp/files" >"$tmp/diff" || fail "package files differ (< expected, > packaged):
$(cat "$tmp/diff")"

sim="$run $tmp/x/usr/games/brickplay-sim"
out=$($sim --version 2>&1) || fail "unpacked brickplay-sim --version failed: $out"
[ "$out" = "brickplay-sim $version" ] || fail "unpacked brickplay-sim --version printed '$out'"
# Title, START, the first frames of stage 1, a screenshot of the last one.
mkdir "$tmp/root"
printf 'frames 3\ntap 100 212\nframes 45\n' |
  $sim --root "$tmp/root" --trace "$tmp/trace" --shot "48=$tmp/play.png" - >"$tmp/out" 2>&1 ||
  fail "unpacked brickplay-sim did not run the script: $(cat "$tmp/out")"
[ "$(wc -l <"$tmp/trace")" -eq 48 ] || fail "the trace has $(wc -l <"$tmp/trace") frames, not 48"
tail -n 1 "$tmp/trace" | grep -q '"gameState":50' || fail "the game is not in play at frame 48: $(tail -c 300 "$tmp/trace")"
[ "$(head -c 8 "$tmp/play.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG screenshot"
if [ -n "$run" ]; then
  # A whole stage, frame for frame as this machine's simulator plays it.
  script=$source/tests/scripts/play_stage1_clear.sim
  for who in package native; do
    mkdir "$tmp/root-$who"
    if [ $who = package ]; then s=$sim; else s=$nativesim; fi
    $s --root "$tmp/root-$who" --trace "$tmp/stage1-$who" "$script" >"$tmp/out" 2>&1 ||
      fail "the $who brickplay-sim did not run $script: $(cat "$tmp/out")"
  done
  cmp -s "$tmp/stage1-package" "$tmp/stage1-native" ||
    fail "the $arch package's trace of $script differs from this machine's: $(diff "$tmp/stage1-native" "$tmp/stage1-package" | head -n 4 | cut -c1-300)"
fi

lintian --fail-on error,warning "$deb" >"$tmp/lintian" 2>&1 || fail "lintian: $(cat "$tmp/lintian")"

# Install and purge in a dpkg database of its own (the host's is left alone;
# the dependencies were checked against it above).
r=$tmp/dpkgroot
mkdir -p "$r/var/lib/dpkg/info" "$r/var/lib/dpkg/updates"
: >"$r/var/lib/dpkg/status"
if [ "$(id -u)" -eq 0 ]; then dpkg="dpkg"; else dpkg="fakeroot dpkg --force-not-root"; fi
[ "$arch" = "$(dpkg --print-architecture)" ] || $dpkg --root="$r" --add-architecture "$arch" || fail "dpkg --add-architecture $arch"
$dpkg --root="$r" --log=/dev/null --force-depends -i "$deb" >"$tmp/out" 2>&1 || fail "dpkg -i: $(cat "$tmp/out")"
dpkg-query --admindir="$r/var/lib/dpkg" -W -f '${Status}' brickplay | grep -q "install ok installed" ||
  fail "not installed: $(dpkg-query --admindir="$r/var/lib/dpkg" -W brickplay 2>&1)"
out=$($run "$r/usr/games/brickplay-sim" --version 2>&1) || fail "installed brickplay-sim --version failed: $out"
$dpkg --root="$r" --log=/dev/null --purge brickplay >"$tmp/out" 2>&1 || fail "dpkg --purge: $(cat "$tmp/out")"
left=$(cd "$r" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
[ -z "$left" ] || fail "the purge left: $left"
echo "ok debian package ($arch)"
