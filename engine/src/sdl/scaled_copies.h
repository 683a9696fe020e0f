#pragma once
// Pictures scaled once for SDL's software renderer. It places every
// rectangle on whole pixels, so a picture region drawn at the same size
// always scales to the same pixels: scaling it again each frame (through
// two scratch copies when it is tinted or blended) is wasted work. Here each
// region is scaled once, at first sight, and copied unscaled from then on;
// copies not drawn for a while are let go.

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>

namespace eng::sdl {

class ScaledCopies {
public:
    explicit ScaledCopies(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    /// Region `source` of `texture`, scaled to `width` x `height` pixels and
    /// mirrored by `flip`, with its alpha; made on first need (the render
    /// target and clip are restored afterwards). Null when it cannot be made.
    SDL_Texture* get(SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                     SDL_RendererFlip flip);
    /// Ends a frame: copies unused for the last `kKeptFrames` frames are freed.
    void endFrame();
    /// Frees the copies made from `texture`.
    void forget(const SDL_Texture* texture);
    size_t size() const { return m_copies.size(); }

    static constexpr int kKeptFrames = 120;

private:
    struct Key {
        const SDL_Texture* texture;
        int x, y, w, h, width, height, flip;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    SDL_Texture* make(SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                      SDL_RendererFlip flip);

    SDL_Renderer* m_renderer;
    std::unordered_map<Key, Copy, KeyHash> m_copies;
    uint64_t m_frame = 0;
};

} // namespace eng::sdl
