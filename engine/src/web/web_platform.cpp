#include "engine/web.h"

#include "engine/director.h"
#include "engine/log.h"
#include "web/web_audio.h"
#include "web/web_input.h"
#include "web/web_open_url.h"
#include "web/webgl_renderer.h"

#include <emscripten/console.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr const char* kCanvas = "#canvas";

/// Canvas pixels per CSS pixel at most. A phone at 3 would fill 2.25 times
/// the pixels of 2 every frame for a picture that looks the same (the art is
/// drawn for 480 points across, already enlarged at 2), and frames are missed.
constexpr double kMaxPixelRatio = 2.0;

/// Logic steps one pass may run to catch up at the normal speed; beyond it a
/// stall is dropped (a faster speed allows as many more).
constexpr int kCatchUpSteps = 4;
constexpr int kMaxSpeed = 8;

// The page's own lifecycle events that html5.h does not offer: "pagehide"
// (the tab closed or left, perhaps without becoming hidden first) and
// "pageshow" (back from the browser's page cache).
// clang-format off
EM_JS(void, watchPageLifecycle, (void* platform), {
    Module.korvantaPageHide = () => Module._eng_web_page_left(platform, 1);
    Module.korvantaPageShow = event => {
        if (event.persisted && !document.hidden)
            Module._eng_web_page_left(platform, 0);
    };
    window.addEventListener("pagehide", Module.korvantaPageHide);
    window.addEventListener("pageshow", Module.korvantaPageShow);
});
// clang-format on

// clang-format off
EM_JS(void, unwatchPageLifecycle, (), {
    if (Module.korvantaPageHide) {
        window.removeEventListener("pagehide", Module.korvantaPageHide);
        window.removeEventListener("pageshow", Module.korvantaPageShow);
    }
    Module.korvantaPageHide = Module.korvantaPageShow = null;
});
// clang-format on

// The page decides what leaving looks like (see web/loader.js).
// clang-format off
EM_JS(void, tellPageTheGameEnded, (), {
    if (Module.onGameEnded)
        Module.onGameEnded();
});
// clang-format on

} // namespace

struct WebPlatform::State {
    uint64_t maxFrames = 0;
    std::function<bool(uint64_t)> hook;
    int timeScale = 1;
    Application* app = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<web::WebGlRenderer> renderer;
    std::unique_ptr<web::WebInput> input;
    web::CanvasGeometry geometry;
    FrameClock clock;
    int speed = 1;             ///< game seconds per second of the page's clock
    double last = 0;           ///< ms, the previous pass
    bool background = false;   ///< the page is hidden
    bool cameBack = false;     ///< the frame clock restarts at the next pass
    double passMs = 0;         ///< logic and drawing of the last pass
    int passSteps = 0;         ///< logic steps of the last pass
    bool shown = false;        ///< the first frame has been drawn
    bool limitReached = false; ///< the frame limit or the hook ended the run

    /// Gives the canvas as many pixels as it covers on the screen, up to
    /// kMaxPixelRatio per CSS pixel.
    void followCanvasSize();
    void pass();
    /// The page was hidden or left (`away`), or shown again.
    void setAway(bool away);
    /// The game ended itself (the player quit): it falls silent and the page takes over.
    void gameEnded();
    static EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void* self);
};

WebPlatform::WebPlatform(uint64_t maxFrames) : m_state(std::make_unique<State>()) {
    m_state->maxFrames = maxFrames;
    web::installTabOpener();
    // Log lines go to the browser's console as lines of their own.
    setLogSink([](const std::string& line) { emscripten_console_log(line.c_str()); });
}

WebPlatform::~WebPlatform() {
    State& s = *m_state;
    emscripten_cancel_main_loop();
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    unwatchPageLifecycle();
    if (s.renderer)
        Director::get().reset(); // the textures go back while the context lives
    s.input.reset();
    s.renderer.reset();
    if (s.context)
        emscripten_webgl_destroy_context(s.context);
    setLogSink(nullptr);
}

bool WebPlatform::hasView() const {
    return m_state->renderer != nullptr;
}

bool WebPlatform::createView(const std::string& title, Rect, float) {
    State& s = *m_state;
    if (hasView())
        return true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE; // the page behind never shows through
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    s.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (s.context <= 0) {
        log("web: this browser gives no WebGL on the canvas; nothing can be shown");
        s.context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(s.context);
    auto renderer = std::make_unique<web::WebGlRenderer>();
    if (!renderer->isValid())
        return false;
    s.renderer = std::move(renderer);
    s.input = std::make_unique<web::WebInput>();
    emscripten_set_window_title(title.c_str());
    Director::get().setRenderer(s.renderer.get());
    s.followCanvasSize();
    return true;
}

void WebPlatform::State::followCanvasSize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    const int width = static_cast<int>(std::lround(cssWidth * ratio));
    const int height = static_cast<int>(std::lround(cssHeight * ratio));
    if (width != geometry.pixelWidth || height != geometry.pixelHeight)
        emscripten_set_canvas_element_size(kCanvas, width, height);
    geometry = {cssWidth, cssHeight, width, height};
    input->setGeometry(geometry);
    renderer->setSurfaceSize(width, height);
    Director::get().setFrameSize(Size(static_cast<float>(width), static_cast<float>(height)));
}

EM_BOOL WebPlatform::State::visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e,
                                              void* self) {
    static_cast<State*>(self)->setAway(e->hidden != 0);
    return EM_FALSE;
}

void WebPlatform::State::setAway(bool away) {
    if (away == background || !input)
        return;
    background = away;
    input->setActive(!away);
    if (away) {
        input->cancelTouches(); // a drag cut off by leaving the page ends here
        app->onEnterBackground();
    } else {
        app->onEnterForeground();
        cameBack = true;
    }
}

void WebPlatform::State::gameEnded() {
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    unwatchPageLifecycle();
    Director::get().audio().shutdown();
    input.reset(); // the page's back navigation is the browser's again
    tellPageTheGameEnded();
}

void WebPlatform::State::pass() {
    Director& director = Director::get();
    if (director.isEnding()) {
        emscripten_cancel_main_loop();
        if (!limitReached && input)
            gameEnded();
        return;
    }
    // The browser still calls now and then while hidden: nothing runs.
    if (background)
        return;
    const double start = emscripten_get_now();
    if (cameBack) {
        // The time away is not game time: the first step after it is a normal one.
        clock.reset();
        last = start;
        cameBack = false;
    }
    followCanvasSize();
    const double step = director.getAnimationInterval();
    clock.setStep(step);
    int steps = clock.advance(speed * (start - last) / 1000.0);
    last = start;
    // The last frame of a limited run is drawn, not skipped as a catch-up step.
    if (maxFrames != 0)
        steps = static_cast<int>(
            std::min<uint64_t>(static_cast<uint64_t>(steps), maxFrames - director.logicFrames()));
    // Catch-up steps run the logic; only the last one is drawn.
    for (int i = 0; i < steps && !director.isEnding(); ++i) {
        renderer->setHoldBack(i + 1 < steps);
        input->emitTilt(static_cast<double>(director.logicFrames()) * step);
        director.stepFrame(static_cast<float>(step));
        const uint64_t frame = director.logicFrames();
        if ((hook && !hook(frame)) || (maxFrames != 0 && frame >= maxFrames)) {
            limitReached = true;
            director.end();
        }
    }
    renderer->setHoldBack(false);
    if (steps == 0)
        return;
    passMs = emscripten_get_now() - start;
    passSteps = steps;
    if (!shown) {
        shown = true;
        // The page's loading screen gives way to the game.
        // clang-format off
        EM_ASM({
            if (Module.onFirstFrame)
                Module.onFirstFrame();
        });
        // clang-format on
    }
}

int WebPlatform::run(Application& app) {
    State& s = *m_state;
    s.app = &app;
    SurfaceAttributes surface;
    app.setSurfaceAttributes(surface);
    Director& director = Director::get();
    director.setAudio(std::make_unique<web::WebAudio>());
    if (!app.onLaunched())
        return 1;
    if (!hasView()) {
        log("web: the game opened no view; nothing to show");
        return 1;
    }
    s.clock = FrameClock(director.getAnimationInterval(), kCatchUpSteps * s.speed);
    s.last = emscripten_get_now();
    emscripten_set_visibilitychange_callback(&s, EM_TRUE, State::visibilityChanged);
    watchPageLifecycle(this);
    // Once per animation frame of the browser; this call returns at once.
    emscripten_set_main_loop_arg([](void* self) { static_cast<State*>(self)->pass(); }, &s, 0,
                                 EM_FALSE);
    return 0;
}

void WebPlatform::setPageAway(bool away) {
    m_state->setAway(away);
}

void WebPlatform::setFrameHook(std::function<bool(uint64_t)> hook) {
    m_state->hook = std::move(hook);
}

void WebPlatform::setSpeed(int times) {
    State& s = *m_state;
    s.speed = std::clamp(times, 1, kMaxSpeed);
    s.clock = FrameClock(Director::get().getAnimationInterval(), kCatchUpSteps * s.speed);
}

int WebPlatform::speed() const {
    return m_state->speed;
}

double WebPlatform::lastPassMilliseconds() const {
    return m_state->passMs;
}

int WebPlatform::lastPassSteps() const {
    return m_state->passSteps;
}

} // namespace eng
