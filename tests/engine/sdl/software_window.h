#pragma once
// A software renderer drawing a window's frames into a surface, 480 x 800
// unless told (the design size: a design point is a pixel), and the frame
// read back.

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

namespace sdltest {

struct SoftwareWindow {
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    explicit SoftwareWindow(int width = 480, int height = 800,
                            Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)),
          sdl(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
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
