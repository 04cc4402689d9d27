#!/bin/sh
# Builds the Debian package build-package/brickplay_VERSION_ARCH.deb with
# CPack: the game as players get it (RelWithDebInfo, stripped), with Debian's
# hardening flags, its dependencies found by dpkg-shlibdeps. Arguments go to
# CMake, e.g. -DBRICKPLAY_SCREENSHOT_URL=... (dist/CMakeLists.txt);
# BRICKPLAY_PACKAGE_DIR names another build folder (the tests use one).
# Install it with: sudo apt install ./build-package/brickplay_*.deb
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
dir=${BRICKPLAY_PACKAGE_DIR:-build-package}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The package preset (CMakePresets.json) takes Debian's flags from these.
BRICKPLAY_PACKAGE_CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
BRICKPLAY_PACKAGE_LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export BRICKPLAY_PACKAGE_CXXFLAGS BRICKPLAY_PACKAGE_LDFLAGS
cmake --preset package -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
rm -f "$dir"/brickplay_*.deb
(cd "$dir" && cpack -G DEB)
ls "$dir"/brickplay_*.deb
