/*
 * Runs a caller's alpha test once per texel and packs the answers into rows that each start on a
 * fresh word.
 */
#include "core/alpha_mask.h"

namespace eng {

AlphaMask AlphaMask::read(int width, int height, const uint8_t* texels, size_t pitch,
                          bool (*keep)(uint8_t alpha)) {
    AlphaMask mask;
    // The size stays 0, so contains() is false for every region.
    if (!texels || width <= 0 || height <= 0)
        return mask;
    mask.width = width;
    mask.height = height;
    // Rounds up: 64 texels take one word, 65 take two.
    mask.wordsPerRow = (width + 63) / 64;
    mask.bits.assign(static_cast<size_t>(mask.wordsPerRow) * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = texels + static_cast<size_t>(y) * pitch;
        uint64_t* out = &mask.bits[static_cast<size_t>(y) * mask.wordsPerRow];
        for (int x = 0; x < width; ++x) {
            // Texel 70 reads byte 283 and sets bit 6 of word 1.
            if (keep(in[4 * x + 3]))
                out[x / 64] |= uint64_t{1} << (x % 64);
        }
    }
    return mask;
}

} // namespace eng
