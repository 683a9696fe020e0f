/*
 * Keeps one bit per texel for each picture and turns a region of it into a few row bands enclosing
 * its non-transparent texels. A picture has to be added before bands() can answer for it. The
 * first request for a region, count and reach scans the mask through columnsUsed; later ones get
 * the stored vector. The returned pointer holds until that picture is removed or added again.
 */
#include "core/visible_bands.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace eng {

namespace {

// Bits [from, to) of a word, 0 <= from < to <= 64.
uint64_t bitsBetween(int from, int to) {
    // Shifting a 64-bit value by 64 is undefined, so the full word is its own case. From 4 to 8
    // gives 0xFF without 0x0F, which is 0xF0.
    const uint64_t upTo = to == 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
    return upTo & ~((uint64_t{1} << from) - 1);
}

} // namespace

void VisibleBands::add(const void* picture, int width, int height, const uint8_t* texels,
                       size_t pitch) {
    AlphaMask alpha =
        AlphaMask::read(width, height, texels, pitch, [](uint8_t a) { return a != 0; });
    if (picture && alpha.width > 0)
        m_masks[picture] = Mask{std::move(alpha), {}}; // answers of a picture it replaces go too
}

void VisibleBands::remove(const void* picture) {
    m_masks.erase(picture);
}

void VisibleBands::columnsUsed(const AlphaMask& mask, int x0, int x1, int y0, int y1, int* first,
                               int* end) {
    *first = *end = x0;
    for (int word = x0 / 64; word * 64 < x1; ++word) {
        const int from = std::max(x0 - word * 64, 0);
        const int to = std::min(x1 - word * 64, 64);
        uint64_t used = 0;
        for (int y = y0; y < y1; ++y)
            used |= mask.row(y)[word];
        // The rows were merged as whole words, so columns outside [x0, x1) that share the first or
        // last word are cleared here.
        used &= bitsBetween(from, to);
        if (!used)
            continue;
        // Any hit moves *end past x0, so equality means no earlier word held a set bit.
        if (*end == x0)
            *first = word * 64 + std::countr_zero(used);
        *end = word * 64 + 64 - std::countl_zero(used);
    }
}

const std::vector<PixelRect>* VisibleBands::bands(const void* picture, const PixelRect& region,
                                                  int count, int reach) {
    auto found = m_masks.find(picture);
    if (found == m_masks.end())
        return nullptr;
    Mask& mask = found->second;
    const int x0 = region.x, y0 = region.y, x1 = region.x + region.w, y1 = region.y + region.h;
    if (!mask.alpha.contains(x0, y0, x1, y1))
        return nullptr;
    count = std::clamp(count, 1, 255);
    reach = std::clamp(reach, 0, 255);
    // After clamping, each value fits eight bits: count 4 and reach 1 pack to 1025.
    const AnswerKey key{AlphaMask::regionKey(x0, y0, x1, y1),
                        static_cast<uint32_t>(count << 8 | reach)};
    // The entry exists before the scan, so an empty answer is remembered too.
    auto [known, fresh] = mask.answers.try_emplace(key);
    std::vector<PixelRect>& out = known->second;
    if (!fresh)
        return &out;

    // The rows holding anything, widened by the reach.
    int top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y) {
        int first = 0, end = 0;
        columnsUsed(mask.alpha, x0, x1, y, y + 1, &first, &end);
        if (first == end)
            continue;
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (top >= bottom)
        return &out; // all transparent
    top = std::max(y0, top - reach);
    bottom = std::min(y1, bottom + reach);

    // With no more bands than rows, no band is empty: 10 rows in 4 bands split at 0, 2, 5, 7 and
    // 10.
    const int bands = std::min(count, bottom - top);
    for (int b = 0; b < bands; ++b) {
        const int b0 = top + (bottom - top) * b / bands;
        const int b1 = top + (bottom - top) * (b + 1) / bands;
        // A texel within reach of the band may lie in the rows around it.
        int first = 0, end = 0;
        columnsUsed(mask.alpha, x0, x1, std::max(y0, b0 - reach), std::min(y1, b1 + reach), &first,
                    &end);
        if (first == end)
            continue; // a gap between two shapes
        const int left = std::max(x0, first - reach);
        const PixelRect band{left, b0, std::min(x1, end + reach) - left, b1 - b0};
        // Looked up afresh for each band, as push_back may move the elements.
        PixelRect* above = out.empty() ? nullptr : &out.back();
        if (above && above->y + above->h == b0 && above->x == band.x && above->w == band.w)
            above->h += band.h; // the same columns as the band above: one band
        else
            out.push_back(band);
    }
    return &out;
}

} // namespace eng
