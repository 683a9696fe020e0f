# The window and the screenshot as modules beside the program
# (app/desktop/DesktopModules.h). The program exports the whole engine and
# game; each module holds the desktop backend's parts it needs and links only
# the SDL libraries those use, so the program loads none until it needs them.
pkg_check_modules(SDL2_PICTURES REQUIRED IMPORTED_TARGET sdl2 SDL2_image)
set_target_properties(korvanta PROPERTIES ENABLE_EXPORTS ON)

add_library(korvanta_window MODULE app/desktop/WindowModule.cpp ${ENGINE_SDL_SOURCES})
target_link_libraries(korvanta_window PRIVATE PkgConfig::SDL2 PkgConfig::ALSA)
# The offscreen frame and what it draws with: the backend without its window,
# display, pacing, input, sound and browser (a new drawing file comes in by itself).
set(ENGINE_SDL_SHOT_SOURCES ${ENGINE_SDL_SOURCES})
list(FILTER ENGINE_SDL_SHOT_SOURCES EXCLUDE REGEX
  "/(desktop_platform|desktop_window|display|frame_pacer|vsync_check|renderer_choice|sdl_input|sdl_audio|audio_limiter|sdl_open_url)\\.cpp$")
add_library(korvanta_shot MODULE app/desktop/ShotModule.cpp ${ENGINE_SDL_SHOT_SOURCES})
target_link_libraries(korvanta_shot PRIVATE PkgConfig::SDL2_PICTURES)
foreach(module korvanta_window korvanta_shot)
  target_include_directories(${module} PRIVATE ${CMAKE_SOURCE_DIR} engine/include engine/src)
  # The engine and the game come from the program when the module is loaded
  # (a test loads both: tests/app/desktop).
  target_link_libraries(${module} PRIVATE korvanta PkgConfig::PNG)
endforeach()

target_sources(korvanta PRIVATE app/desktop/DesktopModules.cpp)
# Every part of the engine and the game, not only what the program itself calls.
target_link_options(korvanta PRIVATE LINKER:--whole-archive $<TARGET_FILE:korvanta_game>
  $<TARGET_FILE:engine_core> $<TARGET_FILE:korvanta_math> LINKER:--no-whole-archive)
target_link_libraries(korvanta PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(korvanta PRIVATE KORVANTA_HAS_SDL=1
  KORVANTA_WINDOW_MODULE="$<TARGET_FILE_NAME:korvanta_window>"
  KORVANTA_SHOT_MODULE="$<TARGET_FILE_NAME:korvanta_shot>")
