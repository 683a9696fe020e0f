// The software renderer's helpers: which picture regions are opaque, which
// quads are upright rectangles (and turned a quarter), and the scaled
// copies kept while they are drawn.

#include "engine/src/core/opaque_regions.h"
#include "engine/src/sdl/quad_shape.h"
#include "engine/src/sdl/scaled_copies.h"

#include <gtest/gtest.h>

namespace {

// Tries the drawing helpers without a window: quads are built by hand and pictures are surfaces in
// memory. The quad tests list four corners as lower-left, lower-right, upper-right, upper-left,
// and the helpers read the shape and its texture direction from that order. The opacity test uses
// a texture pointer as a mere key, while the scaled-copy test needs a real renderer, which draws
// into a surface so that its pixels can be read back.
SDL_Vertex corner(float x, float y, float u, float v) {
    SDL_Vertex c{};
    c.position = {x, y};
    c.tex_coord = {u, v};
    c.color = {255, 255, 255, 255};
    return c;
}

TEST(OpaqueRegions, ARegionIsOpaqueOnlyWhenEveryTexelIs) {
    // 100 x 3 texels, opaque but for one at (70, 1): regions span word edges.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 3, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    const SDL_Rect hole{70, 1, 1, 1};
    SDL_FillRect(s, &hole, SDL_MapRGBA(s->format, 10, 20, 30, 254));
    const void* texture = s; // any address will do
    eng::OpaqueRegions regions;
    regions.add(texture, s->w, s->h, static_cast<const uint8_t*>(s->pixels),
                static_cast<size_t>(s->pitch));
    struct Case {
        int x0, y0, x1, y1;
        bool opaque;
    } cases[] = {
        {0, 0, 70, 3, true},   {71, 0, 100, 3, true}, {0, 0, 100, 1, true},
        {60, 0, 80, 3, false}, {70, 1, 71, 2, false}, {0, 0, 100, 3, false},
        {0, 0, 101, 1, false}, {-1, 0, 10, 1, false}, {5, 2, 5, 3, false},
    };
    for (int pass = 0; pass < 2; ++pass) { // the second pass answers from memory
        for (const Case& c : cases)
            EXPECT_EQ(regions.isOpaque(texture, c.x0, c.y0, c.x1, c.y1), c.opaque)
                << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
    regions.remove(texture);
    EXPECT_FALSE(regions.isOpaque(texture, 0, 0, 70, 3)) << "forgotten";
    SDL_FreeSurface(s);
}

TEST(QuadShape, UprightRectanglesAreSnappedAndQuarterTurnsTold) {
    // Lower-left, lower-right, upper-right, upper-left (pixel y grows down).
    SDL_Vertex upright[4] = {corner(10, 50, 0, 1), corner(40, 50, 1, 1), corner(40, 20, 1, 0),
                             corner(10, 20, 0, 0)};
    EXPECT_TRUE(eng::sdl::snapAxisAligned(upright));
    EXPECT_FALSE(eng::sdl::isTransposed(upright));

    // A quarter turn in floating point: corners a hair off, texture x along pixel y.
    SDL_Vertex turned[4] = {corner(40.002f, 50, 0, 1), corner(40, 19.996f, 1, 1),
                            corner(10, 20.001f, 1, 0), corner(9.999f, 50, 0, 0)};
    // Here the first edge runs up the screen, from y 50 to about 20, while u goes from 0 to 1;
    // that is what makes the quad transposed.
    EXPECT_TRUE(eng::sdl::snapAxisAligned(turned));
    // Compared exactly, because snapping must give both ends of an edge the same value: 40.002 and
    // 40 become one x.
    EXPECT_EQ(turned[0].position.x, turned[1].position.x);
    EXPECT_EQ(turned[1].position.y, turned[2].position.y);
    EXPECT_EQ(turned[2].position.x, turned[3].position.x);
    EXPECT_EQ(turned[3].position.y, turned[0].position.y);
    EXPECT_TRUE(eng::sdl::isTransposed(turned));

    // Each edge is 2 pixels off straight, far more than rounding error, so it must not be snapped.
    SDL_Vertex leaning[4] = {corner(10, 50, 0, 1), corner(40, 48, 1, 1), corner(42, 18, 1, 0),
                             corner(12, 20, 0, 0)};
    EXPECT_FALSE(eng::sdl::snapAxisAligned(leaning));
    SDL_Vertex flat[4] = {corner(10, 50, 0, 1), corner(40, 50, 1, 1), corner(40, 50, 1, 0),
                          corner(10, 50, 0, 0)};
    EXPECT_FALSE(eng::sdl::snapAxisAligned(flat)) << "no area";
}

TEST(QuadShape, OnlyQuadsWhollyOffTheClipAreOutside) {
    const SDL_Rect clip{0, 0, 100, 100};
    // The clip covers pixels 0 to 99, so a quad starting at 100 is outside. The last case has no
    // corner inside the clip yet covers all of it, so looking at corners alone would not do.
    struct Case {
        float x0, y0, x1, y1;
        bool outside;
    } cases[] = {
        {10, 10, 20, 20, false},  {-5, 10, 5, 20, false},   {-20, 10, -1, 20, true},
        {100, 10, 120, 20, true}, {10, 100, 20, 130, true}, {-50, -50, 150, 150, false},
    };
    for (const Case& c : cases) {
        SDL_Vertex q[4] = {corner(c.x0, c.y1, 0, 1), corner(c.x1, c.y1, 1, 1),
                           corner(c.x1, c.y0, 1, 0), corner(c.x0, c.y0, 0, 0)};
        EXPECT_EQ(eng::sdl::isOutside(q, clip), c.outside) << c.x0 << "," << c.y0;
    }
}

// A software renderer drawing into a `side` x `side` picture, and an 8 x 8
// picture of one ARGB `colour` to draw with, all freed at the end.
struct SoftwareStage {
    SoftwareStage(int side, Uint32 colour) {
        target = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(picture, nullptr, colour);
        texture = renderer ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
        SDL_FreeSurface(picture);
    }
    ~SoftwareStage() {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    Uint32 pixel(int x, int y) const {
        return static_cast<const Uint32*>(target->pixels)[y * target->w + x];
    }
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

TEST(ScaledCopies, AreMadeOnceAndFreedWhenNoLongerDrawn) {
    SoftwareStage stage(64, 0x80ff0000); // half-transparent red
    ASSERT_NE(stage.texture, nullptr);
    SDL_Renderer* renderer = stage.renderer;
    SDL_Texture* texture = stage.texture;
    {
        eng::sdl::ScaledCopies copies(renderer);
        const SDL_Rect region{0, 0, 8, 8};
        const eng::sdl::ScaledCopies::Request big{texture, region,        16,
                                                  16,      SDL_FLIP_NONE, SDL_PIXELFORMAT_ARGB8888};
        SDL_Texture* twice = copies.get(big);
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(copies.get(big), twice) << "made once";
        int w = 0, h = 0;
        SDL_QueryTexture(twice, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 16);
        // Drawn with its alpha: over black, half-transparent red shows dark red.
        SDL_SetTextureBlendMode(twice, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer, twice, nullptr, nullptr);
        SDL_RenderFlush(renderer);
        const Uint32 middle = stage.pixel(32, 32);
        EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xff), 128, 2);

        SDL_Texture* once =
            copies.get({texture, region, 4, 4, SDL_FLIP_HORIZONTAL, SDL_PIXELFORMAT_ARGB8888});
        ASSERT_NE(once, nullptr);
        EXPECT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies.bytes(), (16u * 16 + 4 * 4) * 4);
        const int kept = eng::sdl::ScaledCopies::kKeptFrames;
        for (int frame = 0; frame <= 2 * kept; ++frame) {
            copies.get(big); // drawn every frame
            copies.endFrame();
        }
        EXPECT_EQ(copies.size(), 2u) << "well within the budget, a size may come back";

        // Past the budget, what has not been drawn for a while goes, largest
        // first and only until within it: the idle small size stays.
        const int side = 1000; // 4 MB
        const eng::sdl::ScaledCopies::Request huge{
            texture, region, side, side, SDL_FLIP_NONE, SDL_PIXELFORMAT_ARGB8888};
        ASSERT_NE(copies.get(huge), nullptr);
        ASSERT_GT(copies.bytes(), eng::sdl::ScaledCopies::kKeptBytes);
        for (int frame = 0; frame <= 2 * kept; ++frame) {
            copies.get(big);
            copies.endFrame();
        }
        EXPECT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies.bytes(), (16u * 16 + 4 * 4) * 4);

        // A new screen keeps only what its first frame used.
        copies.get(huge);
        copies.endFrame();
        copies.get(big);
        copies.dropUnusedThisFrame();
        EXPECT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies.get(big), twice) << "the one in use is kept";
        copies.forget(texture);
        EXPECT_EQ(copies.size(), 0u);
        EXPECT_EQ(copies.bytes(), 0u);
    }
}

// Small sizes past the budget go largest first, and only until the small
// ones are within it again, a size that came back after going last; a
// large copy in use counts for nothing there.
TEST(ScaledCopies, SmallSizesPastTheBudgetGoLargestFirst) {
    SoftwareStage stage(16, 0);
    ASSERT_NE(stage.texture, nullptr);
    SDL_Renderer* renderer = stage.renderer;
    SDL_Texture* texture = stage.texture;
    {
        using eng::sdl::ScaledCopies;
        ScaledCopies copies(renderer);
        auto sized = [&](int w, int h) {
            return ScaledCopies::Request{texture, {0, 0, 8, 8},  w,
                                         h,       SDL_FLIP_NONE, SDL_PIXELFORMAT_ARGB8888};
        };
        // Ten sizes of about 2 KB, then sizes of 24 KB and up (w x 150 from
        // w = 40), each larger than the last, until the budget is passed.
        for (int w = 20; w < 30; ++w)
            ASSERT_NE(copies.get(sized(w, 20)), nullptr);
        int largest = 39;
        while (copies.bytes() <= ScaledCopies::kKeptBytes)
            ASSERT_NE(copies.get(sized(++largest, 150)), nullptr);
        ASSERT_LE(size_t(largest) * 150 * 4, ScaledCopies::kSmallBytes);
        const ScaledCopies::Request inUse = sized(600, 400); // 960 KB, drawn every frame
        for (int frame = 0; frame <= 2 * ScaledCopies::kKeptFrames; ++frame) {
            copies.get(inUse);
            copies.endFrame();
        }
        // Only the largest small one had to go.
        const size_t made = copies.made();
        for (int w = 40; w < largest; ++w)
            copies.get(sized(w, 150));
        for (int w = 20; w < 30; ++w)
            copies.get(sized(w, 20));
        EXPECT_EQ(copies.made(), made);
        copies.get(sized(largest, 150));
        EXPECT_EQ(copies.made(), made + 1);

        // Past the budget again, the size that came back is kept before
        // the largest one-off.
        for (int frame = 0; frame <= 2 * ScaledCopies::kKeptFrames; ++frame) {
            copies.get(inUse);
            copies.endFrame();
        }
        copies.get(sized(largest, 150));
        EXPECT_EQ(copies.made(), made + 1);
        copies.get(sized(largest - 1, 150));
        EXPECT_EQ(copies.made(), made + 2);
    }
}

TEST(ScaledCopies, ALastingTintIsWorkedIntoACopyAndAPassingOneIsNot) {
    SoftwareStage stage(16, 0xc8f0a050); // alpha 200, colour (240, 160, 80)
    ASSERT_NE(stage.texture, nullptr);
    SDL_Renderer* renderer = stage.renderer;
    SDL_Texture* texture = stage.texture;
    {
        eng::sdl::ScaledCopies copies(renderer);
        const eng::sdl::ScaledCopies::Request request{
            texture, {0, 0, 8, 8}, 16, 16, SDL_FLIP_NONE, SDL_PIXELFORMAT_ARGB8888};
        SDL_Texture* plain = copies.get(request);
        const SDL_Color held{255, 128, 255, 170};
        bool tinted = true;
        EXPECT_EQ(copies.get(request, held, tinted), plain) << "first asked: drawn tinted";
        EXPECT_FALSE(tinted);
        copies.endFrame();
        SDL_Texture* worked = copies.get(request, held, tinted);
        ASSERT_TRUE(tinted) << "asked again on the next frame: it lasts";
        ASSERT_NE(worked, plain);
        EXPECT_EQ(copies.size(), 1u) << "the plain copy, made only to be tinted, is gone";
        copies.endFrame();
        EXPECT_EQ(copies.get(request, held, tinted), worked) << "made once";

        // Its texels are the picture's times the tint over 255, as SDL tints
        // a picture it blends: read back by copying it unblended.
        SDL_SetTextureBlendMode(worked, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, worked, nullptr, nullptr);
        SDL_RenderFlush(renderer);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(stage.pixel(8, 8), stage.target->format, &r, &g, &b, &a);
        EXPECT_EQ(r, 240);
        EXPECT_EQ(g, 160 * 128 / 255);
        EXPECT_EQ(b, 80);
        EXPECT_EQ(a, 200 * 170 / 255);

        // A tint that changes every frame (a flash fading) is never copied:
        // it is drawn from the plain copy.
        copies.get(request, SDL_Color{255, 0, 0, 255}, tinted);
        copies.endFrame();
        const size_t before = copies.size();
        for (Uint8 fade = 1; fade < 30; ++fade) {
            copies.get(request, SDL_Color{255, fade, fade, 255}, tinted);
            EXPECT_FALSE(tinted);
            copies.endFrame();
        }
        EXPECT_EQ(copies.size(), before);
    }
}

} // namespace
