#pragma once
// One bit per texel of a picture, read from its alpha once when it is
// loaded: what the renderers ask of a picture's regions (fully opaque, not
// fully transparent) is then answered from words of 64 texels.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct AlphaMask {
    int width = 0, height = 0, wordsPerRow = 0;
    std::vector<uint64_t> bits; ///< row by row, bit x % 64 of word x / 64

    /// The mask of `width` x `height` texels of four bytes, alpha the fourth
    /// (RGBA bytes, or ARGB words in memory order), rows `pitch` bytes
    /// apart: a bit is set where `keep(alpha)`. Empty (width 0) for no
    /// texels or no size.
    static AlphaMask read(int width, int height, const uint8_t* texels, size_t pitch,
                          bool (*keep)(uint8_t alpha));
    const uint64_t* row(int y) const { return &bits[static_cast<size_t>(y) * wordsPerRow]; }
    /// Whether [x0, x1) x [y0, y1) holds texels and lies inside the picture.
    bool contains(int x0, int y0, int x1, int y1) const {
        return x0 >= 0 && y0 >= 0 && x1 <= width && y1 <= height && x0 < x1 && y0 < y1;
    }
    /// A region's corners in one word, to remember answers by (atlases stay
    /// under 65536 texels a side).
    static uint64_t regionKey(int x0, int y0, int x1, int y1) {
        return uint64_t(x0) << 48 | uint64_t(y0) << 32 | uint64_t(x1) << 16 | uint64_t(y1);
    }
};

} // namespace eng
