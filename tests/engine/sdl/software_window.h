#pragma once
// A software renderer drawing a window's frames into a 480 x 800 surface
// (the design size: a design point is a pixel), and the frame read back.

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

namespace sdltest {

struct SoftwareWindow {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SoftwareWindow() = default;
    SoftwareWindow(const SoftwareWindow&) = delete;
    SoftwareWindow& operator=(const SoftwareWindow&) = delete;
    ~SoftwareWindow() {
        if (sdl)
            SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    std::vector<Uint32> pixels() {
        SDL_RenderFlush(sdl);
        std::vector<Uint32> out(static_cast<size_t>(surface->w) * surface->h);
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(&out[static_cast<size_t>(y) * surface->w],
                        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(surface->w) * 4);
        return out;
    }
};

} // namespace sdltest
