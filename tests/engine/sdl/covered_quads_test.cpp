// Quads hidden under an opaque quad drawn after them are left out of a
// window's frames, and the frame comes out the same pixel for pixel.

#include "app/GameApp.h"
#include "common/Random.h"
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/sdl/sdl_test_files.h"
#include "engine/sdl/software_window.h"
#include "engine/src/core/covered_quads.h"
#include "engine/src/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the leaving out of hidden quads at two levels: CoveredQuads alone, fed with plain
// rectangles, and SdlRenderer drawing whole frames into a software window. The first part gives
// the quads from the last drawn to the first and asks which are hidden. The second draws one queue
// with skipping on and off, then compares the number left out and the pixels. This helper lists a
// rectangle's corners in order around its edge.
void rectangle(eng::PixelPoint v[4], float x0, float y0, float x1, float y1) {
    const eng::PixelPoint at[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i)
        v[i] = at[i];
}

TEST(CoveredQuads, OnlyAQuadWhollyInsideALaterOpaqueOneIsHidden) {
    // The cover ends at 300. A quad ending at 320 sticks out, and one ending at 298.5 lies inside
    // but too near the edge to count as hidden, so the cover's rim is not relied on. In the last
    // row the quad goes down to 340, but the clip ends at 200 and the cover reaches that far.
    struct Case {
        const char* what;
        float x0, y0, x1, y1; // the quad drawn first
        bool coverPaintsOver; // the quad drawn over it, at (100, 100)-(300, 300)
        bool hidden;
    } cases[] = {
        {"well inside an opaque quad", 150, 150, 250, 250, true, true},
        {"inside a translucent quad", 150, 150, 250, 250, false, false},
        {"reaching past its edge", 150, 150, 320, 250, true, false},
        {"touching its last pixels", 150, 150, 298.5f, 250, true, false},
        {"reaching off the clip, covered on it", 150, 150, 250, 340, true, true},
    };
    const eng::PixelRect clip{0, 0, 480, 200}; // the cover reaches past it
    eng::CoveredQuads covered;
    for (const Case& c : cases) {
        // Starts a new frame of two quads; one object serves all the rows, so nothing may carry
        // over from the row before.
        covered.begin(2, clip);
        eng::PixelPoint v[4];
        rectangle(v, 100, 100, 300, 300);
        // Index 1 is drawn last but seen first: a quad can be judged only against covers already
        // seen.
        covered.see(1, v, c.coverPaintsOver);
        rectangle(v, c.x0, c.y0, c.x1, c.y1);
        covered.see(0, v, true);
        EXPECT_EQ(covered.isHidden(0), c.hidden) << c.what;
        EXPECT_FALSE(covered.isHidden(1)) << c.what;
        EXPECT_EQ(covered.hiddenCount(), c.hidden ? 1 : 0) << c.what;
    }

    // Only what is drawn later covers: the opaque quad drawn first hides
    // nothing drawn over it.
    covered.begin(2, clip);
    eng::PixelPoint v[4];
    rectangle(v, 150, 150, 250, 250);
    covered.see(1, v, false);
    rectangle(v, 100, 100, 300, 300);
    covered.see(0, v, true);
    EXPECT_EQ(covered.hiddenCount(), 0);
}

using sdltest::SoftwareWindow;

/// Draws `queue` with hidden quads left out and with every quad drawn:
/// the quads left out, and whether both frames have the same pixels. A
/// frame drawn before them makes the copies a window's frames draw from.
std::pair<int, bool> drawBothWays(eng::sdl::SdlRenderer& renderer, SoftwareWindow& window,
                                  const eng::RenderQueue& queue) {
    renderer.draw(queue);
    renderer.setSkipCovered(true);
    renderer.draw(queue);
    // Read before the next draw, which sets the count anew.
    const int left = renderer.lastCoveredQuads();
    // A copy, because the window is about to be drawn over.
    const std::vector<Uint32> skipping = window.pixels();
    renderer.setSkipCovered(false);
    renderer.draw(queue);
    const bool same = window.pixels() == skipping;
    EXPECT_EQ(renderer.lastCoveredQuads(), 0);
    renderer.setSkipCovered(true);
    return {left, same};
}

TEST(CoveredQuads, TheRendererLeavesOutWhatAnOpaqueUprightQuadDrawnLaterHides) {
    sdltest::TempDir dir;
    ASSERT_TRUE(sdltest::writeSolidPng(dir.file("red.png"), 16, 16, {255, 0, 0, 255}));
    ASSERT_TRUE(sdltest::writeSolidPng(dir.file("green.png"), 16, 16, {0, 255, 0, 255}));
    // One transparent texel among 256 is enough to stop the picture from counting as a cover.
    ASSERT_TRUE(sdltest::writePng(dir.file("holed.png"), 16, 16, [](int x, int y) {
        return SDL_Color{0, 0, 255, static_cast<Uint8>(x == 8 && y == 8 ? 0 : 255)};
    }));
    eng::HeadlessEngine engine;
    SoftwareWindow window;
    ASSERT_NE(window.sdl, nullptr);
    eng::sdl::SdlRenderer renderer(window.sdl, eng::sdl::FrameUse::Repeated);
    eng::Texture* red = renderer.loadTexture(dir.file("red.png"));
    eng::Texture* green = renderer.loadTexture(dir.file("green.png"));
    eng::Texture* holed = renderer.loadTexture(dir.file("holed.png"));
    ASSERT_TRUE(red && green && holed);

    auto quad = [](const eng::Texture* t, float x0, float y0, float x1, float y1, Uint8 alpha) {
        eng::Quad q;
        q.texture = t;
        const eng::Vec2 pos[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // The v coordinate runs against y, so the picture's top row lands on the quad's y1 edge.
        const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            q.pos[i] = pos[i];
            q.uv[i] = uv[i];
        }
        q.color = {255, 255, 255, alpha};
        return q;
    };
    const eng::Quad under = quad(red, 150, 150, 250, 250, 255);
    struct Case {
        const char* what;
        std::vector<eng::Quad> quads;
        // How many quads should be left out. The half-covered row gives 0: the green quad starts
        // at x 200, while the red one begins at 150.
        int left;
    } cases[] = {
        {"under an opaque picture", {under, quad(green, 100, 100, 300, 300, 255)}, 1},
        {"over it", {quad(green, 100, 100, 300, 300, 255), under}, 0},
        {"under a picture with a transparent texel",
         {under, quad(holed, 100, 100, 300, 300, 255)},
         0},
        {"under a translucent tint", {under, quad(green, 100, 100, 300, 300, 200)}, 0},
        {"partly under it", {under, quad(green, 200, 100, 300, 300, 255)}, 0},
    };
    for (const Case& c : cases) {
        eng::RenderQueue queue;
        // Pushed in drawing order, so a later quad lies over an earlier one.
        for (const eng::Quad& q : c.quads)
            queue.push(q);
        const auto [left, same] = drawBothWays(renderer, window, queue);
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_TRUE(same) << c.what;
    }
    // The quads hold plain pointers to the textures, so these go only after the last draw.
    renderer.destroyTexture(red);
    renderer.destroyTexture(green);
    renderer.destroyTexture(holed);
}

TEST(CoveredQuads, ABattleFrameComesOutTheSameWithHiddenQuadsLeftOut) {
    for (int mission : {1, 7}) {
        SCOPED_TRACE(mission);
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        // Seeded before the app is made, so that the battle is the same on each run.
        CommonUtil::setRandomSeed(7);
        eng::HeadlessPlatform platform(2400);
        GameApp app(GameApp::Launch{mission, 0, true});
        platform.run(app);
        SoftwareWindow window;
        ASSERT_NE(window.sdl, nullptr);
        {
            eng::sdl::SdlRenderer renderer(window.sdl, eng::sdl::FrameUse::Repeated);
            eng::Director::get().setRenderer(&renderer);
            // The frame is built once and the same queue is drawn each time, so a difference in
            // pixels can come only from the skipping.
            const auto [left, same] =
                drawBothWays(renderer, window, eng::Director::get().buildFrame());
            // Without a hidden quad the two frames would match trivially and prove nothing.
            EXPECT_GT(left, 0) << "clouds pass under the top panel";
            EXPECT_TRUE(same);
            eng::Director::get().reset(); // hands the textures back while the renderer stands
        }
        // The renderer ended with the block above, so the director must not keep its address for
        // the next mission.
        eng::Director::get().setRenderer(nullptr);
    }
}

} // namespace
