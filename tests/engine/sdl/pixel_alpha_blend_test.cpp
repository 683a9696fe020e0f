// Pictures with per-texel alpha blended onto the frame without SDL come out
// as SDL's own blit makes them, clipped to the design area.

#include "engine/headless.h"
#include "engine/sdl/sdl_test_files.h"
#include "engine/sdl/software_window.h"
#include "engine/src/sdl/pixel_alpha_blend.h"
#include "engine/src/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelAlphaBlend, TheProbeTellsWhichFramesBlendAsSdlDoes) {
#if defined(__x86_64__)
    EXPECT_TRUE(eng::sdl::blendMatchesSdl(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_TRUE(eng::sdl::blendMatchesSdl(SDL_PIXELFORMAT_RGB888));
#endif
    // Red and blue the other way round: SDL swaps them, the blend here does not.
    EXPECT_FALSE(eng::sdl::blendMatchesSdl(SDL_PIXELFORMAT_ABGR8888));
}

TEST(PixelAlphaBlend, AWindowWiderThanTheDesignKeepsItsBarsAndSdlsPixels) {
    // 600 x 800: the 480 x 800 design area is drawn between bars 60 pixels
    // wide. A picture fading from clear to opaque across, 3 x 3 texels, is
    // drawn scaled over the left bar's edge, partly above the top, and
    // whole in the middle.
    sdltest::TempDir dir;
    const std::string path = dir.file("fade.png");
    {
        SDL_Surface* fade = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(fade, nullptr);
        for (int y = 0; y < 3; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(fade->pixels) + y * fade->pitch);
            for (int x = 0; x < 3; ++x)
                row[x] =
                    static_cast<Uint32>(x * 127 + y) << 24 | 0x3080c0u * static_cast<Uint32>(y + 1);
        }
        ASSERT_EQ(IMG_SavePNG(fade, path.c_str()), 0);
        SDL_FreeSurface(fade);
    }
    eng::HeadlessEngine engine;
    std::vector<Uint32> drawn[2];
    for (bool own : {true, false}) {
        sdltest::SoftwareWindow window(600, 800, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(window.sdl, nullptr);
        SDL_FillRect(window.surface, nullptr, SDL_MapRGB(window.surface->format, 200, 40, 90));
        {
            eng::sdl::SdlRenderer renderer(window.sdl, eng::sdl::FrameUse::Repeated,
                                           window.surface);
            renderer.setOwnBlends(own);
            eng::Texture* fade = renderer.loadTexture(path);
            ASSERT_NE(fade, nullptr);
            eng::RenderQueue queue;
            for (const eng::Vec2 at :
                 {eng::Vec2{-20, 300}, eng::Vec2{200, 770}, eng::Vec2{150, 400}}) {
                eng::Quad q;
                q.texture = fade;
                const eng::Vec2 pos[4] = {
                    at, {at.x + 57, at.y}, {at.x + 57, at.y + 45}, {at.x, at.y + 45}};
                const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                for (int i = 0; i < 4; ++i) {
                    q.pos[i] = pos[i];
                    q.uv[i] = uv[i];
                }
                queue.push(q);
            }
            renderer.drawOver(queue);
            EXPECT_EQ(renderer.lastOwnBlends(), own ? 3 : 0);
            drawn[own ? 0 : 1] = window.pixels();
            renderer.destroyTexture(fade);
        }
    }
    ASSERT_EQ(drawn[0].size(), drawn[1].size());
    size_t differ = 0;
    for (size_t i = 0; i < drawn[0].size(); ++i)
        differ += drawn[0][i] != drawn[1][i];
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(drawn[0][400 * 600 + 30] & 0xffffff, 0xc8285au) << "the left bar is untouched";
}

} // namespace
