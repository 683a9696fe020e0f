// A window's frames drawn by the software renderer's fast paths hold the
// same picture: lasting tints worked into copies change only the rounding
// of their blending, pictures blended onto the frame without SDL come out
// as SDL blends them, and a frame the map covers needs no clear. A screen's
// first frame makes the copies it will draw from.

#include "app/GameApp.h"
#include "common/Random.h"
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_test_files.h"
#include "engine/sdl/software_window.h"
#include "engine/src/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using sdltest::SoftwareWindow;

/// The largest difference of one colour channel between two frames, and
/// how many pixels differ at all.
struct Difference {
    int largest = 0;
    size_t pixels = 0;
};

Difference compare(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    Difference d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i])
            continue;
        ++d.pixels;
        for (int shift : {0, 8, 16}) {
            const int ca = static_cast<int>((a[i] >> shift) & 0xff);
            const int cb = static_cast<int>((b[i] >> shift) & 0xff);
            d.largest = std::max(d.largest, std::abs(ca - cb));
        }
    }
    return d;
}

/// Runs `check(renderer, window, queue)` on a real battle frame of each
/// mission (seed 7, the pilot flying, 40 s in, high clouds passing).
template <class Check> void onBattleFrames(Check check) {
    for (int mission : {1, 7}) {
        SCOPED_TRACE(mission);
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        CommonUtil::setRandomSeed(7);
        eng::HeadlessPlatform platform(2400);
        GameApp app(GameApp::Launch{mission, 0, true});
        platform.run(app);
        SoftwareWindow window;
        ASSERT_NE(window.sdl, nullptr);
        {
            eng::sdl::SdlRenderer renderer(window.sdl, eng::sdl::FrameUse::Repeated,
                                           window.surface);
            eng::Director::get().setRenderer(&renderer);
            check(renderer, window, eng::Director::get().buildFrame());
            eng::Director::get().reset(); // hands the textures back while the renderer stands
        }
        eng::Director::get().setRenderer(nullptr);
    }
}

TEST(WindowFrames, LastingTintsInCopiesChangeOnlyTheRoundingOfTheirBlending) {
    onBattleFrames(
        [](eng::sdl::SdlRenderer& renderer, SoftwareWindow& window, const eng::RenderQueue& queue) {
            renderer.draw(queue);
            renderer.draw(queue); // the tints have lasted: copies made
            const std::vector<Uint32> fast = window.pixels();
            renderer.setTintCopies(false);
            renderer.draw(queue);
            const Difference d = compare(fast, window.pixels());
            // SDL's fast blend of an untinted picture adds a x s / 256 and
            // (255 - a) x d / 256, each truncated; its tinted blend divides by
            // 255 instead: each term a level apart at most, two a layer, and
            // where two translucent clouds overlap the first one's carries over.
            EXPECT_LE(d.largest, 4);
            std::printf("tints in copies: %zu of %zu pixels differ, by at most %d\n", d.pixels,
                        fast.size(), d.largest);
            EXPECT_GT(d.pixels, 0u) << "the translucent high clouds are on screen";
        });
}

TEST(WindowFrames, BlendsDoneHereGiveSdlsBytes) {
    onBattleFrames(
        [](eng::sdl::SdlRenderer& renderer, SoftwareWindow& window, const eng::RenderQueue& queue) {
            renderer.draw(queue);
            renderer.draw(queue);
            const std::vector<Uint32> ours = window.pixels();
#if defined(__x86_64__)
            EXPECT_GT(renderer.lastOwnBlends(), 10) << "clouds, aircraft and the heads-up";
#endif
            renderer.setOwnBlends(false);
            renderer.draw(queue);
            EXPECT_EQ(renderer.lastOwnBlends(), 0);
            EXPECT_EQ(compare(ours, window.pixels()).pixels, 0u);
        });
}

TEST(WindowFrames, AFrameTheMapCoversComesOutTheSameOverAnything) {
    onBattleFrames(
        [](eng::sdl::SdlRenderer& renderer, SoftwareWindow& window, const eng::RenderQueue& queue) {
            renderer.draw(queue);
            renderer.draw(queue); // as a window draws it from its second frame on
            const std::vector<Uint32> drawn = window.pixels();
            // Whatever the last frame left (here magenta) is painted over.
            SDL_FillRect(window.surface, nullptr, SDL_MapRGB(window.surface->format, 255, 0, 255));
            renderer.draw(queue);
            EXPECT_EQ(compare(drawn, window.pixels()).pixels, 0u);
        });
}

TEST(WindowFrames, WhatTheMapDoesNotCoverIsClearedToBlack) {
    sdltest::TempDir dir;
    ASSERT_TRUE(sdltest::writeSolidPng(dir.file("red.png"), 16, 16, {255, 0, 0, 255}));
    eng::HeadlessEngine engine;
    SoftwareWindow window;
    ASSERT_NE(window.sdl, nullptr);
    eng::sdl::SdlRenderer renderer(window.sdl, eng::sdl::FrameUse::Repeated);
    eng::Texture* red = renderer.loadTexture(dir.file("red.png"));
    ASSERT_NE(red, nullptr);
    // Full width but short of the top by two pixels, then the whole area.
    struct Case {
        float top;
        Uint32 topLeft;
    } cases[] = {{798, 0xff000000}, {800, 0xffff0000}};
    for (const Case& c : cases) {
        eng::Quad q;
        q.texture = red;
        const eng::Vec2 pos[4] = {{0, 0}, {480, 0}, {480, c.top}, {0, c.top}};
        const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            q.pos[i] = pos[i];
            q.uv[i] = uv[i];
        }
        eng::RenderQueue queue;
        queue.push(q);
        SDL_FillRect(window.surface, nullptr, SDL_MapRGB(window.surface->format, 255, 0, 255));
        renderer.draw(queue);
        const std::vector<Uint32> pixels = window.pixels();
        EXPECT_EQ(pixels.front(), c.topLeft) << c.top;
        EXPECT_EQ(pixels.back(), 0xffff0000u) << c.top;
    }
    renderer.destroyTexture(red);
}

TEST(WindowFrames, AScreensFirstFrameMakesTheCopiesOfPicturesNotYetOnIt) {
    sdltest::TempDir dir;
    ASSERT_TRUE(sdltest::writeSolidPng(dir.file("cloud.png"), 16, 16, {255, 255, 255, 200}));
    eng::HeadlessEngine engine;
    eng::Director::get().runWithScene(eng::Scene::create());
    engine.step(1);
    SoftwareWindow window;
    ASSERT_NE(window.sdl, nullptr);
    eng::sdl::SdlRenderer renderer(window.sdl, eng::sdl::FrameUse::Repeated);
    eng::Texture* cloud = renderer.loadTexture(dir.file("cloud.png"));
    ASSERT_NE(cloud, nullptr);
    // A picture at the design point (x, y), `size` points a side.
    auto at = [&](float x, float y, float size) {
        eng::Quad q;
        q.texture = cloud;
        const eng::Vec2 pos[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
        const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            q.pos[i] = pos[i];
            q.uv[i] = uv[i];
        }
        eng::RenderQueue queue;
        queue.push(q);
        return queue;
    };
    renderer.draw(at(100, 900, 64)); // above the screen, on the screen's first frame
    EXPECT_EQ(renderer.lastCopiesMade(), 1);
    renderer.draw(at(100, 300, 64));
    EXPECT_EQ(renderer.lastCopiesMade(), 0) << "made before it came on screen";
    renderer.draw(at(100, 900, 80)); // the screen runs: nothing made for what is off it
    EXPECT_EQ(renderer.lastCopiesMade(), 0);
    renderer.draw(at(100, 300, 80));
    EXPECT_EQ(renderer.lastCopiesMade(), 1);
    renderer.destroyTexture(cloud);
}

} // namespace
