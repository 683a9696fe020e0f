# The game's sources, one list for the desktop and the browser builds: every
# .cpp of the game's folders but the desktop's main and its modules
# (app/desktop), the portable math (a library of its own) and the page's own
# program in app/web.
set(GAME_DIRS app battle state player combat enemies frontend bridge common replay)
set(GAME_SOURCES)
foreach(dir ${GAME_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND GAME_SOURCES ${dir_sources})
endforeach()
list(FILTER GAME_SOURCES EXCLUDE REGEX "/app/main\\.cpp$|/common/GameMath\\.cpp$")
list(FILTER GAME_SOURCES EXCLUDE REGEX "/app/web/|/app/desktop/")
