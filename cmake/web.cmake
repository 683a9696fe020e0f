# The browser build: the engine with its web backend and the game, compiled
# by Emscripten into korvanta.js + korvanta.wasm, the asset pack packed into
# korvanta.data. tools/web.sh configures it and puts the site together.

# Header-only libraries come from Debian's folders, each through a folder of
# its own: the machine's /usr/include holds the host's C library, which must
# never reach the browser build.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run tools/install-deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

# The engine's widgets give their init() overloads of their own on purpose;
# clang (unlike gcc) warns of that under -Wall.
add_compile_options(-Wno-overloaded-virtual)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/engine/src/web/compat/library_gaps.h")

# --- Asset pack (the same generator as the desktop build) --------------------
set(KORVANTA_ASSETS ${CMAKE_BINARY_DIR}/assets)
file(GLOB ASSET_GENERATOR CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/*.py)
add_custom_command(
  OUTPUT ${KORVANTA_ASSETS}/manifest.txt
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/assets/make_assets.py --out ${KORVANTA_ASSETS}
          --icons ${CMAKE_BINARY_DIR}/icons
  DEPENDS ${ASSET_GENERATOR}
  COMMENT "Generating the asset pack and the page's icons"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${KORVANTA_ASSETS}/manifest.txt)

# --- Portable gameplay math (the engine's transforms use it as well) -----------
add_library(korvanta_math STATIC common/GameMath.cpp)
target_include_directories(korvanta_math PUBLIC ${CMAKE_SOURCE_DIR})

# --- Engine ------------------------------------------------------------------
file(GLOB ENGINE_WEB_SOURCES CONFIGURE_DEPENDS
  engine/src/core/*.cpp engine/src/headless/*.cpp engine/src/web/*.cpp)
# The desktop's XML parser and picture decoder are replaced by the browser's.
list(FILTER ENGINE_WEB_SOURCES EXCLUDE REGEX "/core/(xml_pugi|picture_decode_png)\\.cpp$")
add_library(engine_core STATIC ${ENGINE_WEB_SOURCES})
target_include_directories(engine_core PUBLIC engine/include PRIVATE engine/src)
target_include_directories(engine_core SYSTEM PRIVATE ${WEB_INCLUDE})
target_link_libraries(engine_core PRIVATE korvanta_math)
# Third-party decoders are compiled as they come.
set_source_files_properties(engine/src/web/stb_libraries.cpp PROPERTIES COMPILE_OPTIONS "-w")

# --- Game ----------------------------------------------------------------------
include(cmake/game_sources.cmake)
# Replays are packed with zlib on the desktop; the page brings its own packer.
list(FILTER GAME_SOURCES EXCLUDE REGEX "/replay/ReplayCompression\\.cpp$")
add_library(korvanta_game STATIC ${GAME_SOURCES})
target_include_directories(korvanta_game PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(korvanta_game SYSTEM PRIVATE ${WEB_INCLUDE})
target_link_libraries(korvanta_game PUBLIC engine_core korvanta_math)
# Replays carry the version of the game that recorded them.
target_compile_definitions(korvanta_game PRIVATE KORVANTA_VERSION="${PROJECT_VERSION}")

# --- The page's program ------------------------------------------------------------
file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS app/web/*.cpp)
add_executable(korvanta ${WEB_APP_SOURCES})
target_link_libraries(korvanta PRIVATE korvanta_game)
target_include_directories(korvanta SYSTEM PRIVATE ${WEB_INCLUDE})
add_dependencies(korvanta assets)
set(WEB_PRE_JS ${CMAKE_SOURCE_DIR}/engine/src/web/storage_pre.js)
target_link_options(korvanta PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
  -lidbfs.js
  -lopenal
  --pre-js ${WEB_PRE_JS}
  "SHELL:--preload-file ${KORVANTA_ASSETS}@/assets"
  "SHELL:--exclude-file ${KORVANTA_ASSETS}/manifest.txt")
set_target_properties(korvanta PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${WEB_PRE_JS};${KORVANTA_ASSETS}/manifest.txt")
