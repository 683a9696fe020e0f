#pragma once
// Which parts of a picture are fully opaque, so the software renderer can
// copy them instead of blending (SDL copies an unblended, untinted picture
// in one scaling pass; a blended one takes two intermediate copies). The
// alpha of every texel is read once, when the picture is loaded, into one
// bit; a region is looked up once and remembered.

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng::sdl {

class OpaqueRegions {
public:
    /// Reads the alpha of `pixels`, the picture `texture` was made from.
    void add(const SDL_Texture* texture, SDL_Surface* pixels);
    void remove(const SDL_Texture* texture);
    /// Whether every texel of `texture` in [x0, x1) x [y0, y1) is opaque;
    /// false for a picture never added or a region reaching outside it.
    bool isOpaque(const SDL_Texture* texture, int x0, int y0, int x1, int y1);

private:
    struct Mask {
        int width = 0, height = 0, wordsPerRow = 0;
        std::vector<uint64_t> bits;                 ///< one per texel, set where alpha is 255
        std::unordered_map<uint64_t, bool> regions; ///< answers given, by region
    };
    std::unordered_map<const SDL_Texture*, Mask> m_masks;
};

} // namespace eng::sdl
