#pragma once
// Pictures scaled once for SDL's software renderer. It places every
// rectangle on whole pixels, so a picture region drawn at the same size
// always scales to the same pixels: scaling it again each frame (through
// two scratch copies when it is tinted or blended) is wasted work. Here each
// region is scaled once, at first sight (or when its screen starts, see
// SdlRenderer), and copied unscaled from then on. Small sizes that come back
// (explosions, badges popping) stay while they are within a budget, those
// seen to come back before those that never did (a low cloud's random size);
// large ones (a high cloud's) and small ones past the budget are let go when
// not drawn for a while, and those of a screen that has ended go when the
// next one starts.
//
// A tint or opacity that lasts (the high clouds' fixed opacity, a colour
// held) is worked into a copy of its own, since SDL blends a tinted or
// faded picture with per-texel alpha only through its slow generic path;
// the plain copy then blends through its fast one. One that changes from
// frame to frame (a flash fading out) is applied while drawing instead.

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace eng::sdl {

class ScaledCopies {
public:
    explicit ScaledCopies(SDL_Renderer* renderer) : m_renderer(renderer) {}
    /// While on, copies that keep their alpha are made as streaming
    /// textures, whose pixels SDL_LockTexture hands out for blending them
    /// onto the frame without SDL (see pixel_alpha_blend.h).
    void setReadable(bool readable) { m_readable = readable; }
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
    /// tint worked in once it was asked for on two frames in a row (at once
    /// when the caller knows it `lasts`): `tinted` then tells the copy needs
    /// no tint of its own when drawn.
    SDL_Texture* get(const Request& request, SDL_Color tint, bool& tinted, bool lasts = false);
    SDL_Texture* get(const Request& request);
    /// Ends a frame: copies unused for the last `kKeptFrames` frames are
    /// freed, the large ones always, the small ones while past the budget.
    void endFrame();
    /// Frees the copies not used in the frame being drawn (a new screen's
    /// first, after the last one's copies).
    void dropUnusedThisFrame();
    /// Frees the copies made from `texture`.
    void forget(const SDL_Texture* texture);
    size_t size() const { return m_copies.size(); }
    /// Bytes of pixels the copies hold.
    size_t bytes() const { return m_bytes; }
    /// Copies made so far.
    size_t made() const { return m_made; }

    static constexpr int kKeptFrames = 120;
    /// A copy of more bytes than this is let go once unused for `kKeptFrames`.
    static constexpr size_t kSmallBytes = size_t{64} << 10;
    /// Smaller copies past this many bytes, all together, are let go, largest
    /// first, when unused for `kKeptFrames`.
    static constexpr size_t kKeptBytes = size_t{2} << 20;
    static constexpr size_t kRememberedGone = 4096;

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
        uint64_t madeOn = 0;
        size_t bytes = 0;
        // The last tint asked of a plain copy, and on which frame.
        uint32_t askedTint = kPlain;
        uint64_t askedOn = 0;
        bool recurring = false; ///< made again after it had to go
    };
    using Copies = std::unordered_map<Key, Copy, KeyHash>;
    static Key keyOf(const Request& request, uint32_t tint);
    /// The plain copy for `request`, made if need be, marked used.
    Copies::iterator plain(const Request& request);
    /// Keeps `texture`, made for `key`, as a copy.
    Copies::iterator keep(const Key& key, SDL_Texture* texture, int width, int height);
    Copies::iterator drop(Copies::iterator copy);
    /// Frees the copies last used before frame `frame`.
    void dropUsedBefore(uint64_t frame);
    /// Frees the large copies last used before frame `frame`, and small
    /// ones while the small ones are past the budget.
    void dropIdle(uint64_t frame);
    /// Notes that the copy for `key` had to go, among the last
    /// `kRememberedGone` such.
    void remember(const Key& key);
    SDL_Texture* make(const Request& request);
    /// `plain` (width x height, `format`) with `tint` worked in.
    SDL_Texture* makeTinted(SDL_Texture* plain, int width, int height, Uint32 format,
                            SDL_Color tint);
    /// `drawn` (the render target, `width` x `height` in `format`, just
    /// drawn), as a readable copy when copies are to be readable; `drawn`
    /// itself when not, or when it cannot be read back.
    SDL_Texture* finish(SDL_Texture* drawn, int width, int height, Uint32 format);

    SDL_Renderer* m_renderer;
    bool m_readable = false;
    Copies m_copies;
    std::unordered_set<Key, KeyHash> m_gone;
    std::deque<Key> m_goneOrder; // oldest first
    size_t m_bytes = 0;
    size_t m_made = 0;
    uint64_t m_frame = 0;
};

} // namespace eng::sdl
