# The browser build: Debian's emscripten, as emcmake would set it up
# (EMSCRIPTEN_ROOT names another installation).
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(BRICKPLAY_EMSCRIPTEN_ROOT $ENV{EMSCRIPTEN_ROOT})
else()
  set(BRICKPLAY_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
if(NOT EXISTS ${BRICKPLAY_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "emscripten is not installed in ${BRICKPLAY_EMSCRIPTEN_ROOT} (Debian package emscripten; sh scripts/setup.sh installs it)")
endif()
include(${BRICKPLAY_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
