#pragma once
// Drawing aside onto a texture in the middle of a frame: the frame's render
// target and clip are kept and put back; and reading a texture's pixels
// back (SDL has no call for a static texture's pixels).

#include <SDL2/SDL.h>

namespace eng::sdl {

/// Keeps the renderer's target and clip rectangle for its lifetime.
class KeptTarget {
public:
    explicit KeptTarget(SDL_Renderer* renderer);
    ~KeptTarget();
    KeptTarget(const KeptTarget&) = delete;
    KeptTarget& operator=(const KeptTarget&) = delete;

private:
    SDL_Renderer* m_renderer;
    SDL_Texture* m_target;
    SDL_Rect m_clip{};
    bool m_clipped;
};

/// The pixels of `texture` in ARGB8888, alpha and all; null (SDL's error
/// set) when they cannot be read. The caller frees the surface.
SDL_Surface* readPixels(SDL_Renderer* renderer, SDL_Texture* texture);

} // namespace eng::sdl
