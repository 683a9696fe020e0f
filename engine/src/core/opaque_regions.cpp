/*
 * Answers whether a rectangle of a known picture is fully opaque by testing up to 64 one-bit
 * texels at a time, and caches the answer under a key made from the region. A quad is first turned
 * into whole texels by texelsRead and then takes the same path.
 */
#include "core/opaque_regions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

void OpaqueRegions::add(const void* picture, int width, int height, const uint8_t* texels,
                        size_t pitch) {
    AlphaMask alpha =
        AlphaMask::read(width, height, texels, pitch, [](uint8_t a) { return a == 0xff; });
    if (picture && alpha.width > 0)
        m_masks[picture] = Mask{std::move(alpha), {}}; // answers of a picture it replaces go too
}

void OpaqueRegions::remove(const void* picture) {
    m_masks.erase(picture);
}

bool OpaqueRegions::isOpaque(const void* picture, int x0, int y0, int x1, int y1) {
    auto found = m_masks.find(picture);
    if (found == m_masks.end())
        return false;
    Mask& mask = found->second;
    if (!mask.alpha.contains(x0, y0, x1, y1))
        return false;
    const uint64_t key = AlphaMask::regionKey(x0, y0, x1, y1);
    auto known = mask.regions.find(key);
    if (known != mask.regions.end())
        return known->second;
    bool opaque = true;
    for (int y = y0; y < y1 && opaque; ++y) {
        const uint64_t* row = mask.alpha.row(y);
        for (int x = x0; x < x1 && opaque;) {
            const int bit = x % 64;
            const int take = std::min(64 - bit, x1 - x);
            // The bits wanted from this word: x = 60 and x1 = 70 give 4 bits shifted up by 60,
            // then x = 64 takes 6 bits from the next word. A full word has its own case because
            // shifting a 64-bit value by 64 is undefined.
            const uint64_t want = (take == 64 ? ~uint64_t{0} : ((uint64_t{1} << take) - 1)) << bit;
            opaque = (row[x / 64] & want) == want;
            x += take;
        }
    }
    mask.regions.emplace(key, opaque);
    return opaque;
}

bool OpaqueRegions::isOpaque(const void* picture, const Quad& q) {
    const PixelRect r = texelsRead(q);
    return isOpaque(picture, r.x, r.y, r.x + r.w, r.y + r.h);
}

PixelRect texelsRead(const Quad& q) {
    const float w = static_cast<float>(q.texture->width());
    const float h = static_cast<float>(q.texture->height());
    float minU = q.uv[0].x, maxU = minU, minV = q.uv[0].y, maxV = minV;
    for (int i = 1; i < 4; ++i) {
        minU = std::min(minU, q.uv[i].x);
        maxU = std::max(maxU, q.uv[i].x);
        minV = std::min(minV, q.uv[i].y);
        maxV = std::max(maxV, q.uv[i].y);
    }
    // Both edges are rounded before subtracting, so quads that share an edge agree on its column
    // or row.
    const int x0 = static_cast<int>(std::lround(minU * w));
    const int y0 = static_cast<int>(std::lround(minV * h));
    return {x0, y0, static_cast<int>(std::lround(maxU * w)) - x0,
            static_cast<int>(std::lround(maxV * h)) - y0};
}

} // namespace eng
