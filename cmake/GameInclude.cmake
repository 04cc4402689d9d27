# The game sees the platform through platform/platform.h only. Its one
# include folder holds links to its own folders, to that header and to the
# resource ids (resources/resource.h) and nothing else, so host.h, the
# backends and the tools are out of its reach.
# brickplay_game_include(TARGET ROOT) makes that folder in the build folder,
# with links into the source tree at ROOT, and gives it to TARGET.
function(brickplay_game_include target root)
  set(dir ${CMAKE_BINARY_DIR}/game-include)
  file(MAKE_DIRECTORY ${dir})
  foreach(link shell:shell graphics:graphics flow:game/flow play:game/play score:game/score
               platform.h:platform/platform.h resource.h:resources/resource.h)
    string(REPLACE ":" ";" link ${link})
    list(GET link 0 name)
    list(GET link 1 path)
    file(CREATE_LINK ${root}/${path} ${dir}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
