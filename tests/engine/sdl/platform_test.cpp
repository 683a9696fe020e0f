// The desktop platform's main loop on SDL's dummy video driver: the window,
// the services it installs, the background / foreground hooks and ending.
// Events are pushed from inside the game's own hooks, so the order of what
// happens does not depend on how fast the machine runs.

#include "engine/desktop.h"
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_test_files.h"
#include "engine/src/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// Plays a few frames, goes to the background and back, then ends.
class TrialApp : public eng::Application {
public:
    bool onLaunched() override {
        eng::Platform* platform = eng::Platform::current();
        if (!platform->hasView())
            viewOpened = platform->createView("Korvanta", eng::Rect(0, 0, 360, 600), 1.0f);
        eng::Director& director = eng::Director::get();
        director.setDesignResolution({480, 800}, eng::ResolutionPolicy::ShowAll);
        frameSize = director.getFrameSize();
        hadRenderer = director.renderer() != nullptr;
        sdlAudio = dynamic_cast<eng::sdl::SdlAudio*>(&director.audio()) != nullptr;

        eng::Scene* scene = eng::Scene::create();
        scene->schedule("trial", [this](float dt) {
            steps.push_back(dt);
            if (steps.size() == 3)
                pushWindowEvent(quitWithEvent ? SDL_WINDOWEVENT_NONE : SDL_WINDOWEVENT_FOCUS_LOST);
            if (steps.size() == 3 && quitWithEvent) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            if (steps.size() == 8)
                eng::Director::get().end();
            if (steps.size() > 600)
                eng::Director::get().end(); // a broken trial ends instead of hanging
        });
        director.runWithScene(scene);
        return true;
    }
    void onEnterBackground() override {
        hooks.push_back("background");
        framesAtBackground = eng::Director::get().logicFrames();
        eng::Director::get().stopAnimation();
        if (hooks.size() > 1)
            return; // once is the trial; a second time would loop for ever
        // Minimised as well: coming back needs both focus and restoring.
        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    }
    void onEnterForeground() override {
        hooks.push_back("foreground");
        framesAtForeground = eng::Director::get().logicFrames();
        eng::Director::get().startAnimation();
    }

    bool quitWithEvent = false;
    bool viewOpened = false, hadRenderer = false, sdlAudio = false;
    eng::Size frameSize;
    std::vector<float> steps;
    std::vector<std::string> hooks;
    uint64_t framesAtBackground = 0, framesAtForeground = 0;
};

TEST(DesktopPlatform, RunsTheGameThroughBackgroundAndForegroundUntilItEnds) {
    sdltest::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    sdltest::ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
    eng::HeadlessEngine engine;
    TrialApp app;
    int code = -1;
    {
        eng::DesktopPlatform platform;
        EXPECT_FALSE(platform.hasView());
        code = platform.run(app);
        EXPECT_TRUE(platform.hasView());
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(app.viewOpened);
    EXPECT_EQ(app.frameSize, eng::Size(360, 600));
    EXPECT_TRUE(app.hadRenderer);
    EXPECT_TRUE(app.sdlAudio);
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(app.framesAtBackground, app.framesAtForeground) << "no logic runs in the background";
    ASSERT_EQ(app.steps.size(), 8u);
    for (float dt : app.steps)
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f) << "every logic step is the fixed one";
    EXPECT_EQ(eng::Director::get().renderer(), nullptr) << "the window's renderer is gone with it";
}

TEST(DesktopPlatform, ClosingTheWindowEndsTheLoop) {
    sdltest::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    sdltest::ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
    eng::HeadlessEngine engine;
    TrialApp app;
    app.quitWithEvent = true;
    eng::DesktopPlatform platform;
    EXPECT_EQ(platform.run(app), 0);
    // The quit is read at the next event poll; on a slow machine the frame
    // clock may still run the catch-up steps of the same pass (at most 4).
    EXPECT_GE(app.steps.size(), 3u);
    EXPECT_LE(app.steps.size(), 6u);
    EXPECT_TRUE(app.hooks.empty());
}

class NoWindowApp : public eng::Application {
public:
    bool onLaunched() override { return launch; }
    bool launch = true;
};

TEST(DesktopPlatform, EndsWithAnErrorWhenTheGameOpensNoWindowOrFailsToLaunch) {
    sdltest::ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
    eng::HeadlessEngine engine;
    for (bool launch : {true, false}) {
        NoWindowApp app;
        app.launch = launch;
        eng::DesktopPlatform platform;
        EXPECT_EQ(platform.run(app), 1) << launch;
        EXPECT_FALSE(platform.createView("Korvanta", eng::Rect(0, 0, 0, 600), 1.0f));
    }
}

TEST(DesktopDisplay, NoDisplayWithTheDummyDriverOrWithoutADisplayServer) {
    {
        sdltest::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
        EXPECT_FALSE(eng::hasDisplay());
    }
    sdltest::ScopedEnv video("SDL_VIDEODRIVER", nullptr);
    sdltest::ScopedEnv x("DISPLAY", nullptr);
    sdltest::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_FALSE(eng::hasDisplay());
}

} // namespace
