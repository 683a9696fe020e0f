#pragma once
// Which parts of a picture are fully opaque, so a renderer can copy them
// instead of blending (SDL copies an unblended, untinted picture in one
// scaling pass, a blended one takes two intermediate copies; a GPU skips
// reading what lies below) and can tell what they hide. The alpha of every
// texel is read once, when the picture is loaded, into one bit; a region
// is looked up once and remembered.

#include "alpha_mask.h"
#include "covered_quads.h"
#include "engine/render.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class OpaqueRegions {
public:
    /// Reads the alpha of the picture known as `picture` (any address that
    /// stands for it): `width` x `height` texels of four bytes, alpha the
    /// fourth (RGBA bytes, or ARGB words in memory order), rows `pitch`
    /// bytes apart.
    void add(const void* picture, int width, int height, const uint8_t* texels, size_t pitch);
    void remove(const void* picture);
    /// Whether every texel of `picture` in [x0, x1) x [y0, y1) is opaque;
    /// false for a picture never added or a region reaching outside it.
    bool isOpaque(const void* picture, int x0, int y0, int x1, int y1);
    /// Whether every texel quad `q` reads from `picture` is opaque.
    bool isOpaque(const void* picture, const Quad& q);

private:
    struct Mask {
        AlphaMask alpha;                            ///< set where alpha is 255
        std::unordered_map<uint64_t, bool> regions; ///< answers given, by region
    };
    std::unordered_map<const void*, Mask> m_masks;
};

/// The texels of its picture a quad reads (columns and rows of the texture).
PixelRect texelsRead(const Quad& q);

} // namespace eng
