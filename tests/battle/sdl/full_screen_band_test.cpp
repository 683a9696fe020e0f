// In full screen the playfield's edges fall inside pixels: the top bar and
// the heads-up strip still reach every pixel column whose centre lies on the
// playfield, so no line of what lies beneath them shows at their ends. The
// battle runs in the desktop window on SDL's dummy display, full screen.

#include "app/GameApp.h"
#include "common/Random.h"
#include "engine/desktop.h"
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/settings.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

/// The colour of pixel (x, y) of an RGB888 window surface.
SDL_Color pixelOf(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    SDL_Color c;
    SDL_GetRGB(p, s->format, &c.r, &c.g, &c.b);
    return c;
}

bool isBlack(SDL_Color c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

int difference(SDL_Color a, SDL_Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

} // namespace

TEST(FullScreenBand, TheHeadsUpBandReachesBothEndsOfThePlayfield) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    auto settings = std::make_unique<eng::Settings>(std::string());
    settings->setBool("FullScreen", true);
    eng::Director::get().setSettings(std::move(settings));
    CommonUtil::setRandomSeed(11);
    eng::DesktopPlatform platform;
    GameApp app(GameApp::Launch{1, 0, false, ""});
    bool checked = false;
    eng::Director::get().addFrameStartHook([&checked](uint64_t frame) {
        if (frame < 30)
            return;
        eng::Director::get().end();
        SDL_Window* window = SDL_GetKeyboardFocus();
        if (!window)
            window = SDL_GetWindowFromID(1);
        const SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
        ASSERT_NE(s, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_BYTESPERPIXEL(s->format->format), 4);
        // The playfield, shown whole: its edges in pixels, and the first and
        // last pixel columns whose centres lie on it.
        const float scale = std::min(s->w / 480.0f, s->h / 800.0f);
        const float left = (static_cast<float>(s->w) - 480 * scale) / 2;
        const float right = left + 480 * scale;
        const int first = static_cast<int>(std::ceil(left - 0.5f));
        const int last = static_cast<int>(std::ceil(right - 0.5f)) - 1;
        ASSERT_TRUE(left != std::floor(left) || right != std::floor(right))
            << "this display shows the edges on pixel borders: nothing to try";
        // The top bar (75 points) and the strip under it (44 points).
        const int bandRows = static_cast<int>((75 + 44) * scale) - 1;
        for (int y = 1; y < bandRows; ++y) {
            SCOPED_TRACE(testing::Message() << "row " << y);
            EXPECT_TRUE(isBlack(pixelOf(s, first - 1, y)));
            EXPECT_TRUE(isBlack(pixelOf(s, last + 1, y)));
            EXPECT_LE(difference(pixelOf(s, first, y), pixelOf(s, first + 2, y)), 16);
            EXPECT_LE(difference(pixelOf(s, last, y), pixelOf(s, last - 2, y)), 16);
        }
        checked = true;
    });
    platform.run(app);
    EXPECT_TRUE(checked);
}
