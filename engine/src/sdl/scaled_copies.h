#pragma once
// Pictures scaled once for SDL's software renderer. It places every
// rectangle on whole pixels, so a picture region drawn at the same size
// always scales to the same pixels: scaling it again each frame (through
// two scratch copies when it is tinted or blended) is wasted work. Here each
// region is scaled once, at first sight, and copied unscaled from then on;
// copies not drawn for a while are let go.
//
// A tint or opacity that lasts (the high clouds' fixed opacity, a colour
// held) is worked into a copy of its own, since SDL blends a tinted or
// faded picture with per-texel alpha only through its slow generic path;
// the plain copy then blends through its fast one. One that changes from
// frame to frame (a flash fading out) is applied while drawing instead.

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

    /// What a copy is asked for: region `source` of `texture`, scaled to
    /// `width` x `height` pixels and mirrored by `flip`, in pixel `format`
    /// (ARGB8888 keeps the alpha; an opaque one is best in the frame's own
    /// format, which SDL copies row by row).
    struct Request {
        SDL_Texture* texture;
        SDL_Rect source;
        int width, height;
        SDL_RendererFlip flip;
        Uint32 format;
    };
    /// The copy for `request`, made on first need (the render target and
    /// clip are restored afterwards); null when it cannot be made. With a
    /// colour and opacity `tint` other than plain white, a copy with the
    /// tint worked in once it was asked for on two frames in a row:
    /// `tinted` then tells the copy needs no tint of its own when drawn.
    SDL_Texture* get(const Request& request, SDL_Color tint, bool& tinted);
    SDL_Texture* get(const Request& request);
    /// Ends a frame: copies unused for the last `kKeptFrames` frames are freed.
    void endFrame();
    /// Frees the copies made from `texture`.
    void forget(const SDL_Texture* texture);
    size_t size() const { return m_copies.size(); }

    static constexpr int kKeptFrames = 120;

private:
    static constexpr uint32_t kPlain = 0xffffffff;
    struct Key {
        const SDL_Texture* texture;
        int x, y, w, h, width, height, flip;
        Uint32 format;
        uint32_t tint; ///< RGBA packed; kPlain for the picture as it is
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
        // The last tint asked of a plain copy, and on which frame.
        uint32_t askedTint = kPlain;
        uint64_t askedOn = 0;
    };
    Copy& plain(const Request& request);
    SDL_Texture* make(const Request& request);
    /// `plain` (width x height, `format`) with `tint` worked in.
    SDL_Texture* makeTinted(SDL_Texture* plain, int width, int height, Uint32 format,
                            SDL_Color tint);

    SDL_Renderer* m_renderer;
    std::unordered_map<Key, Copy, KeyHash> m_copies;
    uint64_t m_frame = 0;
};

} // namespace eng::sdl
