# Writes the AppStream metadata BRICKPLAY_METAINFO from BRICKPLAY_METAINFO_IN,
# with BRICKPLAY_APP_ID, PROJECT_VERSION, BRICKPLAY_RELEASE_DATE and the
# optional BRICKPLAY_HOMEPAGE and BRICKPLAY_SCREENSHOT_URL. Included by
# dist/CMakeLists.txt; the tests also run it with cmake -P to check the form
# with screenshots.
set(BRICKPLAY_HOMEPAGE_XML "")
if(BRICKPLAY_HOMEPAGE)
  set(BRICKPLAY_HOMEPAGE_XML "  <url type=\"homepage\">${BRICKPLAY_HOMEPAGE}</url>\n")
endif()
set(BRICKPLAY_SCREENSHOTS_XML "")
if(BRICKPLAY_SCREENSHOT_URL)
  # The README's screenshots, with its captions; play is the one shown first.
  set(shots
    "play|Stage 4, with a capsule falling out of a broken brick"
    "title|The title"
    "options|The option screen: difficulty and continue"
    "quit|The quit dialog over a running game"
    "credits|The credits after the tenth stage")
  string(APPEND BRICKPLAY_SCREENSHOTS_XML "  <screenshots>\n")
  set(kind " type=\"default\"")
  foreach(shot IN LISTS shots)
    string(REPLACE "|" ";" parts "${shot}")
    list(GET parts 0 name)
    list(GET parts 1 caption)
    string(APPEND BRICKPLAY_SCREENSHOTS_XML
      "    <screenshot${kind}>\n"
      "      <caption>${caption}</caption>\n"
      "      <image type=\"source\" width=\"240\" height=\"320\">${BRICKPLAY_SCREENSHOT_URL}${name}.png</image>\n"
      "    </screenshot>\n")
    set(kind "")
  endforeach()
  string(APPEND BRICKPLAY_SCREENSHOTS_XML "  </screenshots>\n")
endif()

configure_file(${BRICKPLAY_METAINFO_IN} ${BRICKPLAY_METAINFO} @ONLY)
