/*
 * Passes a web address to SDL and logs SDL's error on failure.
 */
#include "sdl/sdl_open_url.h"

#include "engine/log.h"

#include <SDL2/SDL.h>

namespace eng::sdl {

bool openInBrowser(const std::string& url) {
    // Zero means only that the launch succeeded, not that a page loaded.
    if (SDL_OpenURL(url.c_str()) == 0)
        return true;
    log("desktop: the browser could not be started (%s)", SDL_GetError());
    return false;
}

} // namespace eng::sdl
