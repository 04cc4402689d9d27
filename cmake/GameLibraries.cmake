# The libraries every build of the game shares, native or not: the embedded
# resources, the platform's common services, the game, the hosts' sound,
# the trace and the host core. The top-level CMakeLists.txt includes this once, after the
# compile options of the target, so each build compiles them its own way.

# ---- resources: the embedder turns resources.rc and its bitmaps into a table.
# It runs at build time, so a cross build (the browser's, another processor's)
# builds it for this machine with the host's own compiler.
if(CMAKE_CROSSCOMPILING)
  find_program(BRICKPLAY_HOST_CXX NAMES c++ g++ clang++ REQUIRED
               DOC "This machine's C++ compiler, for the tools that run at build time")
  set(BRICKPLAY_EMBED ${CMAKE_BINARY_DIR}/host/embed)
  add_custom_command(
    OUTPUT ${BRICKPLAY_EMBED}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${BRICKPLAY_HOST_CXX} -std=c++20 -O2 -o ${BRICKPLAY_EMBED} ${CMAKE_SOURCE_DIR}/tools/embed/embed.cpp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/embed/embed.cpp
    COMMENT "Building the embedder for this machine")
else()
  add_executable(embed tools/embed/embed.cpp)
  set(BRICKPLAY_EMBED embed)
endif()
file(GLOB BRICKPLAY_BITMAPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.bmp)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/embedded_resources.cpp
  COMMAND ${BRICKPLAY_EMBED} ${CMAKE_SOURCE_DIR}/resources/resources.rc ${CMAKE_BINARY_DIR}/embedded_resources.cpp
  DEPENDS ${BRICKPLAY_EMBED} ${CMAKE_SOURCE_DIR}/resources/resources.rc ${CMAKE_SOURCE_DIR}/resources/resource.h
          ${BRICKPLAY_BITMAPS}
  COMMENT "Embedding resources")

# ---- platform stand-in: services shared by every backend
file(GLOB PLATFORM_COMMON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/common/*.cpp)
# The window calls of a host where each copy is a device of its own: the
# headless and browser backends add them, the windowed hosts have their own.
list(FILTER PLATFORM_COMMON_SOURCES EXCLUDE REGEX ".*/one_copy\\.cpp$")
if(WIN32)
  # Windows has its own calls under the file and output services.
  list(FILTER PLATFORM_COMMON_SOURCES EXCLUDE REGEX ".*/(native_files_posix|output_posix)\\.cpp$")
  list(APPEND PLATFORM_COMMON_SOURCES ${CMAKE_SOURCE_DIR}/platform/windows/native_files.cpp
       ${CMAKE_SOURCE_DIR}/platform/windows/output.cpp)
endif()
add_library(platform_common STATIC ${PLATFORM_COMMON_SOURCES} ${CMAKE_BINARY_DIR}/embedded_resources.cpp)
target_include_directories(platform_common PUBLIC ${CMAKE_SOURCE_DIR}/platform PRIVATE ${CMAKE_SOURCE_DIR}/platform/common)
# Those window calls as objects, which the headless and browser backends put
# on the link line of every program that links them: platform_common's own
# calls need them, and a member of a library listed before it would not be taken.
add_library(platform_one_copy OBJECT ${CMAKE_SOURCE_DIR}/platform/common/one_copy.cpp)
target_include_directories(platform_one_copy PRIVATE ${CMAKE_SOURCE_DIR}/platform)

# ---- the game: it sees the platform through platform/platform.h only (its
# include folder is in cmake/GameInclude.cmake).
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/shell/*.cpp ${CMAKE_SOURCE_DIR}/graphics/*.cpp ${CMAKE_SOURCE_DIR}/game/flow/*.cpp
  ${CMAKE_SOURCE_DIR}/game/play/*.cpp ${CMAKE_SOURCE_DIR}/game/score/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
include(${CMAKE_CURRENT_LIST_DIR}/GameInclude.cmake)
brickplay_game_include(game ${CMAKE_SOURCE_DIR})
if(BRICKPLAY_AVX2)
  target_compile_definitions(game PRIVATE BRICKPLAY_AVX2)
endif()

# ---- sound: the hosts' listener to the game's variables and the synthesiser
# of its effects (the game itself is silent)
file(GLOB SOUND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sound/*.cpp)
add_library(sound STATIC ${SOUND_SOURCES})
target_include_directories(sound PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(sound PUBLIC game)

# ---- the trace of the game's variables frame by frame, which the simulator
# and the hosts' traced sessions write
add_library(trace STATIC ${CMAKE_SOURCE_DIR}/trace/trace.cpp ${CMAKE_SOURCE_DIR}/trace/number.cpp
  ${CMAKE_SOURCE_DIR}/trace/frame_hash.cpp ${CMAKE_SOURCE_DIR}/trace/hash_workers.cpp
  ${CMAKE_SOURCE_DIR}/trace/trace_stream.cpp)
target_include_directories(trace PUBLIC ${CMAKE_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(trace PUBLIC game platform_common Threads::Threads)

# ---- the host core: the players' comforts every real-time host shares
# (pause, steering, key map, gamepad cursor, pacing, recorder, frame listeners)
file(GLOB HOSTCORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/hostcore/*.cpp)
add_library(hostcore STATIC ${HOSTCORE_SOURCES})
target_include_directories(hostcore PUBLIC ${CMAKE_SOURCE_DIR}/platform)
target_link_libraries(hostcore PUBLIC game platform_common)
