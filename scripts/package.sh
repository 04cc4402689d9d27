#!/bin/sh
# Builds the Debian package build-package/brickplay_VERSION_ARCH.deb with
# CPack: the game as players get it (RelWithDebInfo, stripped), with Debian's
# hardening flags, its dependencies found by dpkg-shlibdeps. Arguments go to
# CMake, e.g. -DBRICKPLAY_SCREENSHOT_URL=... (dist/CMakeLists.txt);
# BRICKPLAY_PACKAGE_DIR names another build folder (the tests use one).
#   sh scripts/package.sh [--arch arm64] [CMAKE_ARGUMENTS]
# --arch arm64 cross-builds the package for 64-bit ARM (preset package-arm64,
# in build-package-arm64), its dependencies those of the arm64 libraries.
# Install it with: sudo apt install ./build-package/brickplay_*.deb
# Then the portable zip for Windows, build-package-windows/
# brickplay-VERSION-windows-x86_64.zip (its three programs, cross-built with
# mingw-w64), whose contents it checks; BRICKPLAY_PACKAGE_WINDOWS=0 leaves
# the zip out (the Debian package's test does; the Windows build tests its zip).
set -eu
cd "$(dirname "$0")/.."
preset=package
lists="build desktop package windows"
if [ "${1:-}" = --arch ]; then
  [ $# -ge 2 ] || { echo "package.sh: --arch needs an architecture (arm64)" >&2; exit 2; }
  case "$2" in
    "$(dpkg --print-architecture)") ;;
    arm64) preset=package-arm64; lists="$lists arm64"; export DEB_HOST_ARCH=arm64 ;;  # dpkg-buildflags and dpkg-shlibdeps follow it
    *) echo "package.sh: no cross-build for the architecture '$2' (arm64 is the one there is)" >&2; exit 2 ;;
  esac
  shift 2
fi
sh scripts/setup.sh $lists
dir=${BRICKPLAY_PACKAGE_DIR:-build-$preset}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
BRICKPLAY_PACKAGE_CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
BRICKPLAY_PACKAGE_LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export BRICKPLAY_PACKAGE_CXXFLAGS BRICKPLAY_PACKAGE_LDFLAGS
cmake --preset $preset -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
rm -f "$dir"/brickplay_*.deb
(cd "$dir" && cpack -G DEB)
ls "$dir"/brickplay_*.deb

# The zip goes with the native package only.
[ "${BRICKPLAY_PACKAGE_WINDOWS:-1}" = 0 ] || [ "$preset" != package ] && exit 0
wdir=$dir-windows
cmake --preset windows -B "$wdir" -DBRICKPLAY_NATIVE_BUILD= >/dev/null
cmake --build "$wdir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}" --target windows-zip
version=$(sed -n 's/^project(BrickPlay VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=$wdir/brickplay-$version-windows-x86_64.zip
/usr/bin/python3 tests/windows/zip.py "$zip" "$version" x86_64-w64-mingw32-objdump
ls "$zip"
