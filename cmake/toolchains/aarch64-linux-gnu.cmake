# The game for 64-bit ARM Linux (arm64), built on an x86-64 Debian machine
# with Debian's cross compiler (g++-aarch64-linux-gnu) against the arm64
# libraries of multiarch (libpng-dev:arm64, libgtest-dev:arm64, ...; see
# scripts/packages/arm64.list):
#   cmake --preset arm64 && cmake --build --preset arm64 && ctest --preset arm64
# (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake on any build folder)
# The programs it makes run here under qemu-aarch64 (qemu-user): the window
# icon's embedder during the build of the desktop game, and the tests in ctest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch puts the arm64 libraries beside this machine's own, in
# /usr/lib/aarch64-linux-gnu, and its dynamic loader in /lib, so qemu needs
# no folder of its own to find them.
find_program(BRICKPLAY_QEMU_AARCH64 qemu-aarch64)
if(NOT BRICKPLAY_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64 not found: it runs the arm64 programs during the build (apt-get install qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRICKPLAY_QEMU_AARCH64})
# Only arm64 libraries and packages: the search stays in the arm64 folders,
# never this machine's.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
