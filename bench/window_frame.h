#pragma once
// A frame drawn as the game window draws it on a machine without a GPU:
// SDL's software renderer, the renderer in its window mode (pictures scaled
// once, lasting tints worked into copies, opaque ones copied unblended,
// hidden quads left out, no clear under a full map, copies blended here
// rather than by SDL), into pixels of the
// window's default size (360 x 600), laid out as the pictures' (ARGB8888).
// Only showing the frame on a display is left out: bench/measure_window.sh
// measures the game in a real window.

#include "engine/src/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <memory>

namespace bench {

class WindowFrame {
public:
    WindowFrame(int width = 360, int height = 600)
        : m_surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          m_sdl(m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr) {
        if (m_sdl)
            m_renderer = std::make_unique<eng::sdl::SdlRenderer>(
                m_sdl, eng::sdl::FrameUse::Repeated, m_surface);
    }
    ~WindowFrame() {
        m_renderer.reset(); // its textures belong to the SDL renderer below
        if (m_sdl)
            SDL_DestroyRenderer(m_sdl);
        SDL_FreeSurface(m_surface);
    }
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    /// Null when SDL could not make the frame.
    eng::sdl::SdlRenderer* renderer() { return m_renderer.get(); }
    /// Waits for the frame drawn last (SDL batches drawing until asked).
    void finish() { SDL_RenderFlush(m_sdl); }

private:
    SDL_Surface* m_surface;
    SDL_Renderer* m_sdl;
    std::unique_ptr<eng::sdl::SdlRenderer> m_renderer;
};

} // namespace bench
