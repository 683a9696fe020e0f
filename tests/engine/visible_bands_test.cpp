// The bands of a frame that hold its texels that are not fully transparent:
// what a renderer must still fill of a blended quad.

#include "engine/src/core/visible_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 130, kHeight = 12; // rows span three 64-bit words

struct Picture {
    std::vector<uint8_t> texels = std::vector<uint8_t>(kWidth * kHeight * 4, 0);
    void fill(int x0, int y0, int x1, int y1, uint8_t alpha) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint8_t* t = &texels[(y * kWidth + x) * 4];
                t[0] = t[1] = t[2] = 200; // colour never counts, only alpha
                t[3] = alpha;
            }
        }
    }
    uint8_t alpha(int x, int y) const { return texels[(y * kWidth + x) * 4 + 3]; }
};

// Frames of the picture: an empty one, an opaque one, a shape of three
// widths crossing a word edge, and two specks far apart.
Picture fixture() {
    Picture p;
    p.fill(0, 0, 10, 10, 0);      // empty: colour without alpha
    p.fill(10, 0, 20, 10, 255);   // opaque
    p.fill(70, 3, 74, 5, 255);    // the shape's top
    p.fill(60, 5, 100, 7, 128);   // its middle, faint
    p.fill(66, 7, 68, 9, 1);      // its foot, barely there
    p.fill(110, 0, 112, 1, 40);   // a speck at the top
    p.fill(120, 11, 125, 12, 40); // and one at the bottom
    return p;
}

bool inside(const eng::PixelRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Every texel of `region` within `reach` of one whose alpha is not 0 lies in
// a band; the bands lie in the region, top to bottom, without overlapping.
void expectCovering(const Picture& p, const eng::PixelRect& region, int reach,
                    const std::vector<eng::PixelRect>& bands) {
    for (size_t i = 0; i < bands.size(); ++i) {
        const eng::PixelRect& b = bands[i];
        EXPECT_TRUE(b.w > 0 && b.h > 0 && b.x >= region.x && b.y >= region.y &&
                    b.x + b.w <= region.x + region.w && b.y + b.h <= region.y + region.h)
            << "band " << i << " outside the region";
        if (i > 0) {
            EXPECT_GE(b.y, bands[i - 1].y + bands[i - 1].h) << "band " << i << " overlaps";
        }
    }
    for (int y = region.y; y < region.y + region.h; ++y) {
        for (int x = region.x; x < region.x + region.w; ++x) {
            bool nearVisible = false;
            for (int dy = -reach; dy <= reach && !nearVisible; ++dy) {
                for (int dx = -reach; dx <= reach && !nearVisible; ++dx) {
                    const int vx = x + dx, vy = y + dy;
                    nearVisible = inside(region, vx, vy) && p.alpha(vx, vy) != 0;
                }
            }
            const bool banded = std::any_of(bands.begin(), bands.end(),
                                            [&](const auto& b) { return inside(b, x, y); });
            EXPECT_TRUE(banded || !nearVisible) << "texel " << x << "," << y << " left out";
        }
    }
}

TEST(VisibleBands, BandsHoldEveryTexelThatShowsAndLittleElse) {
    const Picture p = fixture();
    const void* picture = &p; // any address will do
    eng::VisibleBands visible;
    visible.add(picture, kWidth, kHeight, p.texels.data(), kWidth * 4);
    using R = eng::PixelRect;
    struct Case {
        const char* what;
        R region;
        int count, reach;
        std::vector<R> bands;
    } cases[] = {
        {"an empty frame", {0, 0, 10, 10}, 4, 1, {}},
        {"an opaque frame", {10, 0, 10, 10}, 1, 0, {{10, 0, 10, 10}}},
        {"an opaque frame, its reach kept inside", {10, 0, 10, 10}, 3, 1, {{10, 0, 10, 10}}},
        {"a shape in one band", {40, 0, 60, 12}, 1, 0, {{60, 3, 40, 6}}},
        {"a shape in three", {40, 0, 60, 12}, 3, 0, {{70, 3, 4, 2}, {60, 5, 40, 2}, {66, 7, 2, 2}}},
        // Rows 2-10 in three bands: the lower two use the same columns and join.
        {"a shape with reach", {40, 0, 60, 12}, 3, 1, {{69, 2, 6, 2}, {59, 4, 41, 6}}},
        {"more bands than rows", {66, 7, 2, 2}, 8, 0, {{66, 7, 2, 2}}},
        {"specks with nothing between", {100, 0, 30, 12}, 4, 0, {{110, 0, 2, 3}, {120, 9, 5, 3}}},
    };
    for (int pass = 0; pass < 2; ++pass) { // the second pass answers from memory
        for (const Case& c : cases) {
            const std::vector<R>* bands = visible.bands(picture, c.region, c.count, c.reach);
            ASSERT_NE(bands, nullptr) << c.what;
            ASSERT_EQ(bands->size(), c.bands.size()) << c.what;
            for (size_t i = 0; i < bands->size(); ++i) {
                const R& got = (*bands)[i];
                const R& want = c.bands[i];
                EXPECT_TRUE(got.x == want.x && got.y == want.y && got.w == want.w &&
                            got.h == want.h)
                    << c.what << ", band " << i << ": " << got.x << "," << got.y << " " << got.w
                    << "x" << got.h;
            }
            expectCovering(p, c.region, c.reach, *bands);
        }
    }
}

TEST(VisibleBands, EveryCountAndReachCoversWhatShows) {
    const Picture p = fixture();
    eng::VisibleBands visible;
    visible.add(&p, kWidth, kHeight, p.texels.data(), kWidth * 4);
    const eng::PixelRect regions[] = {{0, 0, kWidth, kHeight}, {40, 0, 60, 12}, {62, 4, 50, 8}};
    for (const eng::PixelRect& region : regions) {
        for (int count = 1; count <= 6; ++count) {
            for (int reach = 0; reach <= 2; ++reach) {
                const std::vector<eng::PixelRect>* bands = visible.bands(&p, region, count, reach);
                ASSERT_NE(bands, nullptr);
                EXPECT_LE(bands->size(), static_cast<size_t>(count));
                expectCovering(p, region, reach, *bands);
            }
        }
    }
}

TEST(VisibleBands, UnknownPicturesAndRegionsOutsideHaveNoAnswer) {
    const Picture p = fixture();
    eng::VisibleBands visible;
    EXPECT_EQ(visible.bands(&p, {0, 0, 10, 10}, 1, 0), nullptr) << "never added";
    visible.add(&p, kWidth, kHeight, p.texels.data(), kWidth * 4);
    const eng::PixelRect outside[] = {
        {-1, 0, 10, 10}, {0, -1, 10, 10}, {125, 0, 6, 10}, {0, 5, 10, 8}, {5, 5, 0, 3}};
    for (const eng::PixelRect& r : outside)
        EXPECT_EQ(visible.bands(&p, r, 2, 1), nullptr)
            << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_NE(visible.bands(&p, {10, 0, 10, 10}, 1, 0), nullptr);
    visible.remove(&p);
    EXPECT_EQ(visible.bands(&p, {10, 0, 10, 10}, 1, 0), nullptr) << "forgotten";
}

} // namespace
