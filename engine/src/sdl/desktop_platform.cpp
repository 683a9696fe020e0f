#include "engine/desktop.h"

#include "engine/bridge.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "sdl/desktop_window.h"
#include "sdl/frame_pacer.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_input.h"
#include "sdl/sdl_open_url.h"
#include "sdl/vsync_check.h"

#include <cmath>

namespace eng {

namespace {

// The window as the player left it, restored at the next start.
constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";
constexpr const char* kFullScreenKey = "FullScreen";

} // namespace

struct DesktopPlatform::State {
    Uint32 subsystems = 0; ///< the SDL parts this platform started
    SurfaceAttributes surface;
    std::unique_ptr<sdl::DesktopWindow> window;
    std::unique_ptr<sdl::SdlInput> input;
    sdl::SdlAudio* audio = nullptr; ///< owned by the director
    // The app is in the background while the window is minimised or unfocused.
    bool focused = true, minimised = false, background = false;
    bool cameBack = false; ///< the frame clock restarts at the next frame
    /// The window's size outside full screen, in window units.
    int windowWidth = 0, windowHeight = 0;

    bool startVideo();
    void toggleFullScreen();
    void keepWindowSize();
    /// Writes the window's size and full-screen choice to the settings when
    /// they changed.
    void rememberWindow();
    /// Draws the current frame once (the app has just gone to the background).
    void drawStill();
    void windowEvent(const SDL_WindowEvent& e, Application& app);
    void handle(const SDL_Event& e, Application& app, const sdl::WindowGeometry& geometry);
};

DesktopPlatform::DesktopPlatform() : m_state(std::make_unique<State>()) {
    Director::get().bridge().setBrowser(&sdl::openInBrowser);
}

DesktopPlatform::~DesktopPlatform() {
    State& s = *m_state;
    Director::get().bridge().setBrowser(nullptr);
    // The scene and the texture cache go first, while the window's renderer
    // can still take its textures back.
    if (s.window) {
        s.rememberWindow();
        Director::get().reset();
    }
    // The director keeps the audio object; it stays silent after this.
    if (s.audio)
        s.audio->shutdown();
    s.input.reset(); // closes the game controllers
    s.window.reset();
    if (s.subsystems)
        SDL_QuitSubSystem(s.subsystems);
}

bool DesktopPlatform::hasView() const {
    return m_state->window && m_state->window->isOpen();
}

bool DesktopPlatform::State::startVideo() {
    if (subsystems & SDL_INIT_VIDEO)
        return true;
    // Fingers arrive as finger events; their mouse copies (and mouse copies
    // as fingers) would count every touch twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("desktop: no video (%s)", SDL_GetError());
        return false;
    }
    subsystems |= SDL_INIT_VIDEO;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        subsystems |= SDL_INIT_GAMECONTROLLER;
    else
        log("desktop: no game controllers (%s)", SDL_GetError());
    return true;
}

bool DesktopPlatform::createView(const std::string& title, Rect rect, float zoom) {
    State& s = *m_state;
    if (hasView())
        return true;
    if (!(zoom > 0) || !std::isfinite(zoom))
        zoom = 1;
    const double w = std::round(static_cast<double>(rect.size.width) * zoom);
    const double h = std::round(static_cast<double>(rect.size.height) * zoom);
    if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384)) {
        log("desktop: a window of %g x %g cannot be opened", w, h);
        return false;
    }
    if (!s.startVideo())
        return false;
    int width = static_cast<int>(w), height = static_cast<int>(h);
    Settings& settings = Director::get().settings();
    const int keptWidth = settings.getInt(kWidthKey), keptHeight = settings.getInt(kHeightKey);
    if (keptWidth > 0 || keptHeight > 0) {
        if (sdl::DesktopWindow::fitsDisplay(keptWidth, keptHeight)) {
            width = keptWidth;
            height = keptHeight;
        } else {
            log("desktop: the window of %d x %d no longer fits the display; opening %d x %d",
                keptWidth, keptHeight, width, height);
        }
    }
    auto window = std::make_unique<sdl::DesktopWindow>();
    if (!window->open(title, width, height, s.surface))
        return false;
    s.window = std::move(window);
    s.windowWidth = width;
    s.windowHeight = height;
    if (settings.getBool(kFullScreenKey))
        s.window->setFullScreen(true);
    s.input = std::make_unique<sdl::SdlInput>();
    s.input->setFullScreenToggle([&s] { s.toggleFullScreen(); });
    Director& director = Director::get();
    director.setRenderer(&s.window->renderer());
    const sdl::WindowGeometry g = s.window->geometry();
    director.setFrameSize(
        Size(static_cast<float>(g.pixelWidth), static_cast<float>(g.pixelHeight)));
    return true;
}

void DesktopPlatform::State::toggleFullScreen() {
    const bool wasFull = window->isFullScreen();
    if (!wasFull)
        keepWindowSize();
    window->setFullScreen(!wasFull);
    // Back from full screen the window takes its own size again, whatever
    // the display (or its absent window manager) would leave it at.
    if (wasFull)
        window->setSize(windowWidth, windowHeight);
    rememberWindow();
}

void DesktopPlatform::State::keepWindowSize() {
    const sdl::WindowGeometry g = window->geometry();
    if (g.windowWidth > 0 && g.windowHeight > 0) {
        windowWidth = g.windowWidth;
        windowHeight = g.windowHeight;
    }
}

void DesktopPlatform::State::rememberWindow() {
    if (!window)
        return;
    // In full screen the size kept is the window's from before.
    const bool full = window->isFullScreen();
    if (!full)
        keepWindowSize();
    Settings& settings = Director::get().settings();
    if (settings.hasKey(kWidthKey) && settings.getInt(kWidthKey) == windowWidth &&
        settings.getInt(kHeightKey) == windowHeight && settings.getBool(kFullScreenKey) == full)
        return;
    settings.setInt(kWidthKey, windowWidth);
    settings.setInt(kHeightKey, windowHeight);
    settings.setBool(kFullScreenKey, full);
    settings.flush();
}

void DesktopPlatform::State::drawStill() {
    Director& director = Director::get();
    if (!director.isPaused())
        return; // a running scene would move on: only a paused one is drawn
    const bool animating = director.isAnimating();
    director.startAnimation();
    director.stepFrame(0);
    window->renderer().presentNow(); // not left for a due time: nothing runs now
    if (!animating)
        director.stopAnimation();
}

void DesktopPlatform::State::windowEvent(const SDL_WindowEvent& e, Application& app) {
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        // Uncovered while away: nothing runs, but the still frame is shown again.
        if (background && !minimised)
            drawStill();
        return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focused = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused = true;
        break;
    // Shown and hidden are left out: some drivers hide and show a new window
    // while it is being made, and minimising reports itself anyway.
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimised = false;
        break;
    default:
        return;
    }
    const bool away = minimised || !focused;
    if (away == background)
        return;
    background = away;
    if (away) {
        input->cancelTouches(); // a drag cut off by another window ends here
        app.onEnterBackground();
        // What the app showed on leaving (a pause panel) stays on the screen.
        if (!minimised)
            drawStill();
    } else {
        app.onEnterForeground();
        cameBack = true;
    }
}

void DesktopPlatform::State::handle(const SDL_Event& e, Application& app,
                                    const sdl::WindowGeometry& geometry) {
    switch (e.type) {
    case SDL_QUIT:
        Director::get().end();
        return;
    case SDL_WINDOWEVENT:
        windowEvent(e.window, app);
        return;
    case SDL_AUDIODEVICEREMOVED:
        if (!e.adevice.iscapture && audio)
            audio->deviceLost();
        return;
    default:
        if (!background)
            input->handleEvent(e, geometry);
        return;
    }
}

int DesktopPlatform::run(Application& app) {
    State& s = *m_state;
    app.setSurfaceAttributes(s.surface);
    Director& director = Director::get();
    director.setInputKind(InputKind::Desktop);
    auto audio = std::make_unique<sdl::SdlAudio>();
    s.audio = audio.get();
    director.setAudio(std::move(audio));
    if (!app.onLaunched())
        return 1;
    if (!hasView()) {
        log("desktop: the game opened no window; nothing to show");
        return 1;
    }

    FrameClock clock(director.getAnimationInterval());
    // Without real vsync frames are shown on a fixed grid of the frame
    // interval: each is one logic step, drawn as soon as the last one was
    // shown and shown when due, so however long drawing takes (it varies
    // with what is on the screen) the shown frames stay evenly spaced.
    bool paced = !s.window->hasVsync();
    sdl::VsyncCheck vsyncCheck(director.getAnimationInterval());
    sdl::SdlRenderer& renderer = s.window->renderer();
    renderer.setPresentLater(paced);
    sdl::FramePacer pacer(director.getAnimationInterval());
    pacer.restart(sdl::FramePacer::now());
    double due = director.getAnimationInterval(); // game time of the next paced frame
    const double secondsPerTick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director.isEnding()) {
        const sdl::WindowGeometry geometry = s.window->geometry();
        director.setFrameSize(Size(static_cast<float>(geometry.pixelWidth),
                                   static_cast<float>(geometry.pixelHeight)));
        // In the background nothing runs: wait for the window to come back.
        SDL_Event e;
        int pending = s.background ? SDL_WaitEventTimeout(&e, 250) : SDL_PollEvent(&e);
        while (pending) {
            s.handle(e, app, geometry);
            pending = SDL_PollEvent(&e);
        }
        if (director.isEnding())
            break;
        if (s.background)
            continue;

        const Uint64 frameStart = SDL_GetPerformanceCounter();
        const double step = director.getAnimationInterval();
        if (s.cameBack) {
            // The time away is not game time: the first step after it is a normal one.
            clock.reset();
            last = frameStart;
            s.cameBack = false;
            pacer.restart(sdl::FramePacer::now());
            due = step;
        }
        clock.setStep(step);
        pacer.setStep(step);
        const double elapsed =
            paced ? due : static_cast<double>(frameStart - last) * secondsPerTick;
        const int steps = clock.advance(elapsed);
        last = frameStart;
        if (steps == 0) {
            // Woke a little early: the next step is due within the millisecond.
            if (paced)
                due = pacer.waitForFrame();
            else
                SDL_Delay(1);
            continue;
        }
        // Catch-up steps run the logic; only the last one is drawn.
        for (int i = 0; i < steps && !director.isEnding(); ++i) {
            renderer.setHoldBack(i + 1 < steps);
            s.input->emitTilt(static_cast<double>(director.logicFrames()) * step);
            s.input->stepKeyRepeat();
            director.stepFrame(static_cast<float>(step));
        }
        renderer.setHoldBack(false);
        if (paced) {
            pacer.waitUntilDue();
            renderer.presentNow();
            due = pacer.frameDue(sdl::FramePacer::now());
            continue;
        }

        // With working vsync presenting already took the frame's time; on a
        // faster display the rest of the frame is slept away.
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - frameStart) * secondsPerTick;
        vsyncCheck.addFrame(spent);
        if (vsyncCheck.decided() && !vsyncCheck.waits()) {
            log("desktop: presenting does not wait for the display; frames are paced instead");
            s.window->turnVsyncOff();
            paced = true;
            renderer.setPresentLater(true);
            pacer.restart(sdl::FramePacer::now());
            due = step;
            continue;
        }
        const double rest = step - spent;
        if (rest >= 0.001)
            SDL_Delay(static_cast<Uint32>(rest * 1000.0));
    }
    return 0;
}

} // namespace eng
