# Cross-builds the Windows programs (x86-64) on Debian with mingw-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
# Debian's g++-mingw-w64-x86-64 has two thread models; the POSIX one gives
# the C++ thread library too. Everything links statically (-static), so the
# programs need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRICKPLAY_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${BRICKPLAY_MINGW_PREFIX}-g++-posix ${BRICKPLAY_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${BRICKPLAY_MINGW_PREFIX}-gcc-posix ${BRICKPLAY_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${BRICKPLAY_MINGW_PREFIX}-windres REQUIRED)
find_program(CMAKE_STRIP NAMES ${BRICKPLAY_MINGW_PREFIX}-strip REQUIRED)
find_program(CMAKE_OBJDUMP NAMES ${BRICKPLAY_MINGW_PREFIX}-objdump REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${BRICKPLAY_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
