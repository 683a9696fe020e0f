#pragma once
// Pixels the window's software path reads or draws on itself, without SDL:
// a texture's (SDL_LockTexture) or the frame's surface.

#include <SDL2/SDL.h>

namespace eng::sdl {

/// Rows of 32-bit pixels in SDL pixel format `format`, `pitch` bytes apart.
struct PixelRows {
    void* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
};

} // namespace eng::sdl
