#include "engine/desktop.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace eng {

bool hasDisplay() {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false; // windows there are never seen
    const bool named = (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
                       (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
    // An explicitly chosen driver (a console one, say) may need no display server.
    if (!named && !(driver && *driver))
        return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const bool screens = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return screens;
}

} // namespace eng
