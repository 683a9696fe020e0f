// What the desktop renderer draws: a small scene rendered offscreen into a
// frame wider than the design shape, so there are letter-box bars, and
// probed at chosen pixels.

#include "engine/captured_log.h"
#include "engine/desktop.h"
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_test_files.h"
#include "engine/sprite.h"
#include "engine/src/sdl/sdl_renderer.h"
#include "engine/widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using eng::Color4;
using eng::Vec2;

// 700 x 900 pixels: the 480 x 800 design area is scaled by 900 / 800 and
// centred, leaving 80-pixel bars left and right.
constexpr int kFrameW = 700, kFrameH = 900;
constexpr float kScale = 1.125f, kLeft = 80;

int pixelX(float designX) {
    return static_cast<int>(std::lround(kLeft + designX * kScale));
}
int pixelY(float designY) {
    return static_cast<int>(std::lround((800 - designY) * kScale));
}

constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kWhite{255, 255, 255, 255};

::testing::AssertionResult near(Color4 got, Color4 want, int tolerance = 6) {
    auto off = [&](int a, int b) {
        return std::abs(a - b) > tolerance;
    };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "), want ("
               << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}

// The test pictures: a white square, a red bar and a character map whose
// glyph d is the colour (20 (d + 1), 0, 255), except the 5, which has no ink.
struct Pictures {
    sdltest::TempDir dir;
    std::string white = dir.file("white.png");
    std::string bar = dir.file("bar.png");
    std::string digits = dir.file("digits.png");
    std::string halves = dir.file("halves.png"); // 40 x 20: red left, blue right
    Pictures() {
        sdltest::writePng(halves, 40, 20, [](int x, int) {
            return x < 20 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 0, 255, 255};
        });
        sdltest::writeSolidPng(white, 16, 16, {255, 255, 255, 255});
        sdltest::writeSolidPng(bar, 100, 20, {255, 0, 0, 255});
        sdltest::writePng(digits, 80, 12, [](int x, int) {
            int d = x / 8;
            if (d == 5)
                return SDL_Color{0, 0, 0, 0};
            return SDL_Color{static_cast<Uint8>(20 * (d + 1)), 0, 255, 255};
        });
    }
};

eng::Sprite* addSprite(eng::Node* parent, const std::string& file, Vec2 at, float scale,
                       eng::Color3 colour, int z = 0) {
    eng::Sprite* s = eng::Sprite::createWithFile(file);
    EXPECT_NE(s, nullptr) << file;
    if (!s)
        return nullptr;
    s->setPosition(at);
    s->setScale(scale);
    s->setColor(colour);
    parent->addChild(s, z);
    return s;
}

void buildScene(const Pictures& p) {
    eng::Scene* scene = eng::Scene::create();
    addSprite(scene, p.white, {100, 600}, 2.5f, {40, 200, 90});
    eng::Sprite* faded = addSprite(scene, p.white, {100, 450}, 2.5f, {200, 100, 0});
    if (faded)
        faded->setOpacity(128);
    eng::Sprite* bar = addSprite(scene, p.bar, {300, 400}, 1, {255, 255, 255});
    if (bar)
        bar->setRotation(90);
    // A quarter turn clockwise: its left half ends up on top.
    if (eng::Sprite* turned = addSprite(scene, p.halves, {200, 300}, 1, {255, 255, 255}))
        turned->setRotation(90);
    // Higher z draws later even though it arrived first.
    addSprite(scene, p.white, {400, 700}, 1.5f, {0, 0, 255}, 1);
    addSprite(scene, p.white, {400, 700}, 2.5f, {255, 0, 0}, 0);
    // Half of it lies left of the design area, over the bar.
    addSprite(scene, p.white, {0, 300}, 4, {255, 255, 255});
    // Opacity set on a container (a menu item holding its pictures) reaches
    // what it holds, multiplied down the tree.
    eng::Node* item = eng::Node::create();
    item->setOpacity(150);
    scene->addChild(item);
    addSprite(item, p.white, {100, 150}, 2.5f, {255, 255, 255});
    eng::Node* outer = eng::Node::create();
    outer->setOpacity(128);
    scene->addChild(outer);
    eng::Node* inner = eng::Node::create();
    inner->setOpacity(128);
    outer->addChild(inner);
    eng::Sprite* deep = addSprite(inner, p.white, {350, 200}, 2.5f, {255, 255, 255});
    if (deep)
        deep->setOpacity(200);
    eng::NumberLabel* label = eng::NumberLabel::create("705", p.digits, 8, 12, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(200, 100);
    label->setScale(2);
    scene->addChild(label);
    eng::Director::get().runWithScene(scene);
}

struct Probe {
    const char* what;
    int x, y; // frame pixel
    Color4 want;
};

std::vector<Probe> probes() {
    return {
        {"left bar", 10, 450, kBlack},
        {"right bar", 690, 450, kBlack},
        {"bar beside a sprite that reaches past the design edge", 70, pixelY(300), kBlack},
        {"the part of that sprite inside the design area", pixelX(10), pixelY(300), kWhite},
        {"tinted sprite", pixelX(100), pixelY(600), {40, 200, 90, 255}},
        {"half-opaque sprite over black", pixelX(100), pixelY(450), {100, 50, 0, 255}},
        {"sprite in a container of opacity 150", pixelX(100), pixelY(150), {150, 150, 150, 255}},
        {"sprite of 200 under two containers of 128", pixelX(350), pixelY(200), {50, 50, 50, 255}},
        {"rotated bar covers a point above its centre", pixelX(300), pixelY(440), {255, 0, 0, 255}},
        {"rotated bar leaves a point beside its centre", pixelX(340), pixelY(400), kBlack},
        {"turned picture: left half on top", pixelX(200), pixelY(312), {255, 0, 0, 255}},
        {"turned picture: right half below", pixelX(200), pixelY(288), {0, 0, 255, 255}},
        {"higher z on top", pixelX(400), pixelY(700), {0, 0, 255, 255}},
        {"lower z around it", pixelX(416), pixelY(700), {255, 0, 0, 255}},
        {"digit 7", pixelX(208), pixelY(112), {160, 0, 255, 255}},
        {"digit 0", pixelX(224), pixelY(112), {20, 0, 255, 255}},
        {"digit 5 has no ink", pixelX(240), pixelY(112), kBlack},
        {"right of the label", pixelX(256), pixelY(112), kBlack},
    };
}

// Pictures loaded through the frame's own renderer, or loaded headless
// (size only) and read from their files by the renderer on first sight.
class OffscreenScene : public ::testing::TestWithParam<bool> {};

TEST_P(OffscreenScene, DrawsTheSceneLetterBoxed) {
    Pictures pictures;
    // The frame outlives the engine, whose reset hands the textures back to it.
    eng::OffscreenFrame frame(kFrameW, kFrameH);
    eng::HeadlessEngine engine;
    ASSERT_TRUE(frame.isValid());
    if (GetParam())
        eng::Director::get().setRenderer(frame.renderer());
    buildScene(pictures);
    engine.step();
    frame.drawDirectorFrame();
    for (const Probe& p : probes())
        EXPECT_TRUE(near(frame.pixel(p.x, p.y), p.want)) << p.what << " at " << p.x << "," << p.y;
    if (const char* keep = std::getenv("KORVANTA_KEEP_SHOT"))
        frame.savePng(keep);
}

INSTANTIATE_TEST_SUITE_P(TextureSource, OffscreenScene, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OwnRenderer" : "Headless"; });

// A window's renderer draws frame after frame, upright pictures from copies
// scaled once: the same scene comes out the same, frame after frame.
TEST(RepeatedFrames, DrawTheSceneLetterBoxedFrameAfterFrame) {
    Pictures pictures;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        eng::sdl::SdlRenderer renderer(sdl, eng::sdl::FrameUse::Repeated);
        eng::HeadlessEngine engine;
        eng::Director::get().setRenderer(&renderer);
        buildScene(pictures);
        engine.step();
        for (int frame = 0; frame < 3; ++frame) {
            renderer.draw(eng::Director::get().buildFrame());
            SDL_RenderFlush(sdl);
            for (const Probe& p : probes()) {
                const Uint32 v = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(surface->pixels) + p.y * surface->pitch)[p.x];
                Color4 c;
                SDL_GetRGBA(v, surface->format, &c.r, &c.g, &c.b, &c.a);
                EXPECT_TRUE(near(c, p.want)) << p.what << ", frame " << frame;
            }
        }
        eng::Director::get().reset(); // hands the textures back while the renderer stands
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST(Screenshot, WritesThePictureAndReportsAFileThatCannotBeWritten) {
    Pictures pictures;
    eng::HeadlessEngine engine;
    buildScene(pictures);
    engine.step();

    // Half the design size: every design point lands on half its coordinates.
    const std::string path = pictures.dir.file("shot.png");
    ASSERT_TRUE(eng::saveScreenshot(path, 240, 400));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 240);
    EXPECT_EQ(rgba->h, 400);
    auto at = [&](int x, int y) {
        Uint32 v =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch)[x];
        Color4 c;
        SDL_GetRGBA(v, rgba->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    };
    EXPECT_TRUE(near(at(50, 100), {40, 200, 90, 255})) << "tinted sprite";
    EXPECT_TRUE(near(at(5, 5), kBlack)) << "empty corner";
    SDL_FreeSurface(rgba);

    test::CapturedLog log;
    EXPECT_FALSE(eng::saveScreenshot(pictures.dir.file("no-such-folder/shot.png"), 240, 400));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(eng::saveScreenshot(path, 0, 400));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(OffscreenRenderer, UnreadablePicturesGiveNoTextureAndOneLogLine) {
    sdltest::TempDir dir;
    const std::string garbage = dir.file("garbage.png");
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "\x89PNG\r\n\x1a\n not really a picture";
    }
    eng::OffscreenFrame frame(64, 64);
    eng::HeadlessEngine engine;
    ASSERT_TRUE(frame.isValid());
    eng::Director::get().setRenderer(frame.renderer());
    for (const std::string& path : {dir.file("missing.png"), garbage, dir.path()}) {
        test::CapturedLog log;
        EXPECT_EQ(frame.renderer()->loadTexture(path), nullptr) << path;
        EXPECT_EQ(log.lines().size(), 1u) << path;
    }
    {
        test::CapturedLog log;
        EXPECT_EQ(eng::Sprite::createWithFile(dir.file("missing.png")), nullptr);
        EXPECT_FALSE(log.lines().empty());
    }
    frame.drawDirectorFrame(); // nothing to draw, and no crash
    EXPECT_TRUE(near(frame.pixel(32, 32), kBlack));
}

// Headless textures whose file vanished before the renderer first saw them
// draw nothing, with one log line however often they are drawn.
TEST(OffscreenRenderer, BatchesRunsOfOneTextureAndSkipsPicturesItCannotRead) {
    sdltest::TempDir dir;
    ASSERT_TRUE(sdltest::writeSolidPng(dir.file("a.png"), 8, 8, {255, 0, 0, 255}));
    ASSERT_TRUE(sdltest::writeSolidPng(dir.file("b.png"), 8, 8, {0, 255, 0, 255}));
    eng::HeadlessEngine engine;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // Drawn as a window's frames are, one after another.
        eng::sdl::SdlRenderer renderer(sdl, eng::sdl::FrameUse::Repeated);
        eng::Texture* a = renderer.loadTexture(dir.file("a.png"));
        eng::Texture* b = renderer.loadTexture(dir.file("b.png"));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        eng::Texture gone(dir.file("gone.png"), 8, 8);

        // Turned a little, so the software renderer draws them as geometry.
        auto quad = [](const eng::Texture* t, float x, bool turned) {
            eng::Quad q;
            q.texture = t;
            const float lean = turned ? 2 : 0;
            const Vec2 pos[4] = {
                {x, 0}, {x + 10, lean}, {x + 10 - lean, 10 + lean}, {x - lean, 10}};
            const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int i = 0; i < 4; ++i) {
                q.pos[i] = pos[i];
                q.uv[i] = uv[i];
            }
            return q;
        };
        auto frameOf = [&](bool turned) {
            eng::RenderQueue queue;
            for (auto [t, x] : std::vector<std::pair<const eng::Texture*, float>>{
                     {a, 0}, {a, 20}, {b, 40}, {b, 60}, {a, 80}, {&gone, 100}, {&gone, 120}})
                queue.push(quad(t, x, turned));
            return queue;
        };
        test::CapturedLog log;
        const eng::RenderQueue turned = frameOf(true);
        for (int frame = 0; frame < 3; ++frame) {
            renderer.draw(turned);
            EXPECT_EQ(renderer.lastDrawCalls(), 3) << "a a | b b | a; the unreadable ones skipped";
            EXPECT_EQ(renderer.lastTextureSwitches(), 2);
        }
        // Upright rectangles are copied one by one from their scaled pictures.
        const eng::RenderQueue upright = frameOf(false);
        for (int frame = 0; frame < 3; ++frame) {
            renderer.draw(upright);
            SDL_RenderFlush(sdl);
            EXPECT_EQ(renderer.lastDrawCalls(), 5);
            EXPECT_EQ(renderer.lastTextureSwitches(), 2);
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface->pixels) + 795 * surface->pitch);
            for (auto [x, want] : std::vector<std::pair<int, Uint32>>{{5, 0xffff0000},
                                                                      {25, 0xffff0000},
                                                                      {45, 0xff00ff00},
                                                                      {85, 0xffff0000},
                                                                      {105, 0xff000000},
                                                                      {15, 0xff000000}})
                EXPECT_EQ(row[x], want) << "at x " << x << ", frame " << frame;
        }
        EXPECT_EQ(log.lines().size(), 1u) << "the missing file is reported once";
        renderer.destroyTexture(a);
        renderer.destroyTexture(b);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

} // namespace
