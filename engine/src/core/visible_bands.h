#pragma once
// Where a picture's frames hold anything: a texel of alpha 0 blended over
// the frame leaves it as it was, so a renderer need only fill the part of a
// quad where its frame's texels are not fully transparent (the corners
// around a cloud, a frame left empty). That part is given as a few bands
// of texel rows, each with the columns its rows use. Which texels are not
// transparent is read once, when the picture is loaded, into one bit each;
// a frame's bands are found once and remembered.

#include "alpha_mask.h"
#include "covered_quads.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace eng {

class VisibleBands {
public:
    /// Reads the alpha of the picture known as `picture` (any address that
    /// stands for it): `width` x `height` texels of four bytes, alpha the
    /// fourth, rows `pitch` bytes apart.
    void add(const void* picture, int width, int height, const uint8_t* texels, size_t pitch);
    void remove(const void* picture);
    /// At most `count` rectangles of texels of `region` of `picture`,
    /// stacked top to bottom without overlapping, outside which every texel
    /// of the region lies more than `reach` texels (along each axis) from
    /// any texel whose alpha is not 0: with `reach` 1, a smooth sample
    /// taken outside them reads only transparent texels. Empty when every
    /// texel of the region is transparent; null for a picture never added
    /// or a region reaching outside it.
    const std::vector<PixelRect>* bands(const void* picture, const PixelRect& region, int count,
                                        int reach);

private:
    struct AnswerKey {
        uint64_t region;     ///< its corners
        uint32_t countReach; ///< band count and reach
        bool operator==(const AnswerKey&) const = default;
    };
    struct AnswerHash {
        size_t operator()(const AnswerKey& k) const {
            return std::hash<uint64_t>()(k.region ^ (uint64_t(k.countReach) << 20));
        }
    };
    struct Mask {
        AlphaMask alpha; ///< set where alpha is not 0
        /// Answers given, by region, band count and reach.
        std::unordered_map<AnswerKey, std::vector<PixelRect>, AnswerHash> answers;
    };
    /// The first and one past the last column of [x0, x1) holding a set bit
    /// in rows [y0, y1) of `mask`; x0 == x1 when there is none.
    static void columnsUsed(const AlphaMask& mask, int x0, int x1, int y0, int y1, int* first,
                            int* end);
    std::unordered_map<const void*, Mask> m_masks;
};

} // namespace eng
