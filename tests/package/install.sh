#!/bin/sh
# cmake --install into a fresh prefix: every file in its GNUInstallDirs place,
# the icons the art generator drew, a valid desktop entry, valid AppStream
# metadata (also in the form with screenshots) that launches the desktop
# entry, clean man pages that name every option --help lists, and --version
# giving the project's version.
# Usage: install.sh BUILD SOURCE VERSION APP_ID BINDIR DATADIR MANDIR
set -u
build=$1 source=$2 version=$3 appid=$4 bindir=$5 datadir=$6 mandir=$7
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is not installed (scripts/packages/package.list)"; }
need desktop-file-validate
need appstreamcli
need man

prefix=$tmp/some/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/log" 2>&1 || fail "cmake --install: $(cat "$tmp/log")"

sizes="16 24 32 48 64 128 192 256 512"
{
  echo "$bindir/brickplay"
  echo "$bindir/brickplay-replay"
  echo "$bindir/brickplay-sim"
  echo "$datadir/applications/brickplay.desktop"
  echo "$datadir/metainfo/$appid.metainfo.xml"
  for n in $sizes; do echo "$datadir/icons/hicolor/${n}x$n/apps/brickplay.png"; done
  echo "$mandir/man6/brickplay.6.gz"
  echo "$mandir/man6/brickplay-replay.6.gz"
  echo "$mandir/man6/brickplay-sim.6.gz"
  echo "$datadir/doc/brickplay/copyright"
  echo "$datadir/doc/brickplay/changelog.gz"
} | sort >"$tmp/expected"
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$tmp/installed"
diff "$tmp/expected" "$tmp/installed" >"$tmp/diff" || fail "installed files differ (< expected, > installed):
$(cat "$tmp/diff")"
for n in $sizes; do
  cmp -s "$source/resources/icons/brickplay-$n.png" "$prefix/$datadir/icons/hicolor/${n}x$n/apps/brickplay.png" ||
    fail "the ${n}x$n icon is not resources/icons/brickplay-$n.png"
done

desktop-file-validate "$prefix/$datadir/applications/brickplay.desktop" >"$tmp/out" 2>&1
[ $? -eq 0 ] && [ ! -s "$tmp/out" ] || fail "desktop-file-validate: $(cat "$tmp/out")"
appstreamcli validate --no-net "$prefix/$datadir/metainfo/$appid.metainfo.xml" >"$tmp/out" 2>&1 ||
  fail "appstreamcli validate: $(cat "$tmp/out")"
# the whole tree: the metadata's launchable is the installed desktop entry
appstreamcli validate-tree --no-net "$prefix" >"$tmp/out" 2>&1 || fail "appstreamcli validate-tree: $(cat "$tmp/out")"
grep -q "<release version=\"$version\"" "$prefix/$datadir/metainfo/$appid.metainfo.xml" ||
  fail "the AppStream release is not $version"

# As a publisher makes it, with the web address of docs/screens/: every
# screenshot it lists is one of the README's, and it still validates.
cmake -DBRICKPLAY_METAINFO_IN="$source/dist/brickplay.metainfo.xml.in" -DBRICKPLAY_METAINFO="$tmp/shots.xml" \
  -DBRICKPLAY_APP_ID="$appid" -DPROJECT_VERSION="$version" -DBRICKPLAY_RELEASE_DATE=2000-01-01 \
  -DBRICKPLAY_HOMEPAGE=https://brickplay.invalid/ -DBRICKPLAY_SCREENSHOT_URL=https://brickplay.invalid/screens/ \
  -P "$source/dist/metainfo.cmake" >"$tmp/out" 2>&1 || fail "metainfo.cmake: $(cat "$tmp/out")"
appstreamcli validate --no-net "$tmp/shots.xml" >"$tmp/out" 2>&1 || fail "with screenshots: $(cat "$tmp/out")"
shots=$(sed -n 's|.*<image[^>]*>https://brickplay.invalid/screens/\([a-z]*\)\.png</image>.*|\1|p' "$tmp/shots.xml")
[ "$(echo "$shots" | wc -w)" -eq 5 ] || fail "not five screenshots: $shots"
for s in $shots; do
  [ -f "$source/docs/screens/$s.png" ] || fail "screenshot $s.png is not in docs/screens"
  # the README shows them in the montage docs/screens/make.sh puts together
  grep -q "^names = .*\"$s\"" "$source/docs/screens/make.sh" || fail "screenshot $s is not one of the README's"
done

# Man pages: no warnings from man (as lintian runs it), the sections a
# player looks for, this version, and every option of --help.
for prog in brickplay brickplay-sim brickplay-replay; do
  page="$prefix/$mandir/man6/$prog.6.gz"
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$tmp/out"
  [ ! -s "$tmp/out" ] || fail "$prog.6: $(cat "$tmp/out")"
  gzip -dc "$page" >"$tmp/$prog.6"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS FILES "EXIT STATUS" "SEE ALSO"; do
    grep -q "^\.SH \"*$section\"*\$" "$tmp/$prog.6" || fail "$prog.6 has no $section section"
  done
  grep -q "^\.TH .*\"BrickPlay $version\"" "$tmp/$prog.6" || fail "$prog.6 is not marked $version"

  env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/$bindir/$prog" --help >"$tmp/help" 2>&1 || fail "$prog --help failed"
  options=$(grep -o -- '--[a-z][a-z0-9-]*' "$tmp/help" | sort -u)
  [ -n "$options" ] || fail "$prog --help names no option"
  # each one heads a paragraph of its own (.TP, then the option's line)
  awk 'tagged { print } { tagged = ($0 == ".TP") }' "$tmp/$prog.6" >"$tmp/tags"
  for o in $options; do
    roff=$(echo "$o" | sed 's/-/\\\\-/g')
    grep -q -- "$roff\( \|\"\|,\|\$\)" "$tmp/tags" || fail "$prog.6 has no paragraph for $o"
  done

  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/$bindir/$prog" --version 2>&1) || fail "$prog --version failed: $out"
  [ "$out" = "$prog $version" ] || fail "$prog --version printed '$out', not '$prog $version'"
done
echo "ok install"
