// What of a quad's pixels the opaque quads drawn after it leave showing: a
// renderer need paint only there.

#include "engine/src/core/covered_quads.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using R = eng::PixelRect;

// A cover trims the asked rectangle only when it spans one whole side, since the answer is a
// single rectangle. A band at rows 200-250 across a quad at rows 50-350 would leave two pieces, so
// that quad comes back whole.
TEST(CoveredQuads, AQuadNeedPaintOnlyWhatLaterOpaqueQuadsLeaveShowing) {
    const R clip{0, 0, 480, 800};
    const R top{0, 0, 480, 100}, bottom{0, 700, 480, 100};
    struct Case {
        const char* what;
        std::vector<R> covers; // in the order they are seen, the last drawn first
        R asked, showing;
    } cases[] = {
        {"under a top panel", {top}, {10, 50, 200, 300}, {10, 100, 200, 250}},
        {"over a bottom panel", {bottom}, {10, 600, 200, 150}, {10, 600, 200, 100}},
        {"beside a narrower cover", {{50, 0, 100, 100}}, {10, 50, 200, 300}, {10, 50, 200, 300}},
        {"across a band it cannot split",
         {{0, 200, 480, 50}},
         {10, 50, 200, 300},
         {10, 50, 200, 300}},
        {"by a left column", {{0, 0, 100, 800}}, {50, 50, 100, 100}, {100, 50, 50, 100}},
        {"by a right column", {{120, 0, 100, 800}}, {50, 50, 100, 100}, {50, 50, 70, 100}},
        {"wholly under", {top}, {10, 20, 30, 40}, {10, 20, 0, 0}},
        {"under both panels at once", {top, bottom}, {0, 90, 480, 620}, {0, 100, 480, 600}},
        // The column spans the rest only once the panel has cut its top off.
        {"cut by a column after a panel",
         {{0, 100, 60, 700}, top},
         {20, 50, 100, 200},
         {60, 100, 60, 150}},
        {"nothing seen yet", {}, {10, 50, 200, 300}, {10, 50, 200, 300}},
    };
    // One object serves every case, so begin() has to drop the covers of the case before. Left in
    // place, they would cut the last case's quad to {60, 100, 150, 250}.
    eng::CoveredQuads covered;
    for (const Case& c : cases) {
        covered.begin(c.covers.size() + 1, clip);
        // Index 0 is the asked quad, drawn first and not passed to see(); the covers count down
        // from n to 1, the last drawn having the highest index.
        size_t index = c.covers.size();
        for (const R& cover : c.covers) {
            const eng::PixelPoint v[4] = {{float(cover.x), float(cover.y)},
                                          {float(cover.x + cover.w), float(cover.y)},
                                          {float(cover.x + cover.w), float(cover.y + cover.h)},
                                          {float(cover.x), float(cover.y + cover.h)}};
            covered.see(index--, v, &cover);
        }
        const R got = covered.uncovered(c.asked);
        // A width of 0 in the table means nothing shows: an empty answer passes wherever it lies.
        if (c.showing.w == 0) {
            EXPECT_TRUE(got.w <= 0 || got.h <= 0) << c.what;
            continue;
        }
        EXPECT_TRUE(got.x == c.showing.x && got.y == c.showing.y && got.w == c.showing.w &&
                    got.h == c.showing.h)
            << c.what << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
    }
}

} // namespace
