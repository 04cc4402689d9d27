# The header-only libraries from Debian's packages that the programs compile
# in: xxHash (libxxhash-dev, with XXH_INLINE_ALL), {fmt} (libfmt-dev, with
# FMT_HEADER_ONLY) and stb_image_write (libstb-dev). Compiled in, they build
# the same way with every toolchain here: native, arm64, mingw-w64 and
# emscripten. The cross compilers of Windows and the browser do not look in
# this machine's /usr/include, and must not (its C library's headers are not
# theirs), so the headers are copied to a folder of their own in the build,
# which every build includes. Targets link brickplay_debian_headers.
set(BRICKPLAY_DEBIAN_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
foreach(entry "xxhash.h|libxxhash-dev" "fmt|libfmt-dev" "stb/stb_image_write.h|libstb-dev")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 header)
  list(GET entry 1 package)
  set(found /usr/include/${header})
  if(NOT EXISTS ${found})
    message(FATAL_ERROR "${found} is missing: apt-get install ${package} (sh scripts/setup.sh installs it)")
  endif()
  get_filename_component(into ${BRICKPLAY_DEBIAN_HEADERS}/${header} DIRECTORY)
  file(COPY ${found} DESTINATION ${into})
  if(IS_DIRECTORY ${found})
    file(GLOB_RECURSE copied ${found}/*)
  else()
    set(copied ${found})
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copied})
endforeach()
add_library(brickplay_debian_headers INTERFACE)
target_include_directories(brickplay_debian_headers SYSTEM INTERFACE ${BRICKPLAY_DEBIAN_HEADERS})
