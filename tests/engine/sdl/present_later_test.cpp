// A paced window draws its frame first and shows it when due: the renderer
// keeps the drawn frame until asked to show it, once.

#include "engine/director.h"
#include "engine/headless.h"
#include "engine/src/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

namespace {

TEST(PresentLater, TheDrawnFrameIsShownOnceWhenAsked) {
    eng::HeadlessEngine engine;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 48, 80, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        eng::sdl::SdlRenderer renderer(sdl);
        eng::RenderQueue queue;
        EXPECT_FALSE(renderer.presentNow()) << "nothing drawn yet";

        renderer.setPresentLater(true);
        renderer.render(queue);
        EXPECT_TRUE(renderer.presentNow());
        EXPECT_FALSE(renderer.presentNow()) << "shown once";

        renderer.setHoldBack(true); // a catch-up step: not drawn, so nothing to show
        renderer.render(queue);
        EXPECT_FALSE(renderer.presentNow());
        renderer.setHoldBack(false);

        renderer.setPresentLater(false);
        renderer.render(queue); // shown at once
        EXPECT_FALSE(renderer.presentNow());
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

} // namespace
