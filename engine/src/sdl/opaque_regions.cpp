/*
 * Packs the alpha of a picture into rows of 64-bit words in add, then lets isOpaque test a
 * rectangle up to 64 texels at a time and keep each answer beside the bits. The texture's address
 * is just a lookup key. Without a prior add the answer is false, and adding the same texture again
 * replaces its bits and its remembered answers together.
 */
#include "sdl/opaque_regions.h"

#include <algorithm>

namespace eng::sdl {

void OpaqueRegions::add(const SDL_Texture* texture, SDL_Surface* pixels) {
    if (!texture || !pixels)
        return;
    // In this format alpha is the top byte of the 32-bit value, which the shift by 24 below relies
    // on.
    SDL_Surface* argb = pixels->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? pixels
                            : SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb)
        return; // unknown: every region blends, as it always may
    Mask mask;
    mask.width = argb->w;
    mask.height = argb->h;
    // Rounded up so each row starts on its own word: 64 texels take one word, 65 take two.
    mask.wordsPerRow = (argb->w + 63) / 64;
    mask.bits.assign(static_cast<size_t>(mask.wordsPerRow) * argb->h, 0);
    const bool locked = SDL_MUSTLOCK(argb) && SDL_LockSurface(argb) == 0;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          static_cast<size_t>(y) * argb->pitch);
        uint64_t* out = &mask.bits[static_cast<size_t>(y) * mask.wordsPerRow];
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) == 0xff)
                out[x / 64] |= uint64_t{1} << (x % 64);
        }
    }
    if (locked)
        SDL_UnlockSurface(argb);
    // A converted copy belongs to this method; the caller's own surface is left alone.
    if (argb != pixels)
        SDL_FreeSurface(argb);
    m_masks[texture] = std::move(mask);
}

void OpaqueRegions::remove(const SDL_Texture* texture) {
    m_masks.erase(texture);
}

bool OpaqueRegions::isOpaque(const SDL_Texture* texture, int x0, int y0, int x1, int y1) {
    auto found = m_masks.find(texture);
    if (found == m_masks.end())
        return false;
    Mask& mask = found->second;
    // Checked before the key is built, so no negative corner gets packed into it.
    if (x0 < 0 || y0 < 0 || x1 > mask.width || y1 > mask.height || x0 >= x1 || y0 >= y1)
        return false;
    // Atlases stay under 65536 texels a side.
    const uint64_t key =
        (uint64_t(x0) << 48) | (uint64_t(y0) << 32) | (uint64_t(x1) << 16) | uint64_t(y1);
    auto known = mask.regions.find(key);
    if (known != mask.regions.end())
        return known->second;
    bool opaque = true;
    for (int y = y0; y < y1 && opaque; ++y) {
        const uint64_t* row = &mask.bits[static_cast<size_t>(y) * mask.wordsPerRow];
        for (int x = x0; x < x1 && opaque;) {
            const int bit = x % 64;
            const int take = std::min(64 - bit, x1 - x);
            // Selects the texels of this word inside the region. For x from 60 to 70 the first
            // pass takes 4 bits at bit 60, the second 6 bits at bit 0. A full word is handled
            // apart because shifting a 64-bit value by 64 is undefined.
            const uint64_t want = (take == 64 ? ~uint64_t{0} : ((uint64_t{1} << take) - 1)) << bit;
            opaque = (row[x / 64] & want) == want;
            x += take;
        }
    }
    mask.regions.emplace(key, opaque);
    return opaque;
}

} // namespace eng::sdl
