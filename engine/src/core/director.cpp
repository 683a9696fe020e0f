/*
 * Drives the game one frame at a time and holds what lasts across frames: the running and the
 * pending scene, the design and window sizes, the services. Each stepFrame() runs the start hooks,
 * then the actions and scheduled updates unless paused, draws, drains the pool and only then
 * enters a scene that replaceScene() left in m_next. Hooks are deferred in a similar way: while
 * their list is being walked, additions wait in a second list and removals are flags. reset() ends
 * the scene and restores the defaults but keeps the audio, settings, bridge and renderer.
 */
#include "engine/director.h"

#include "core/context.h"
#include "core/show_all.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/bridge.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/settings.h"
#include "engine/sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

constexpr Size kDefaultDesign{480, 800};
constexpr double kDefaultInterval = 1.0 / 60.0;

// The first locale variable that is set decides, as the C library would.
Language languageFromEnvironment() {
    // An empty variable counts as unset, and the first non-empty one ends the search: LC_ALL=C
    // with LANG=zh_CN gives English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0] != '\0')
            return std::strncmp(value, "zh", 2) == 0 ? Language::Chinese : Language::English;
    }
    return Language::English;
}

} // namespace

Director& Director::get() {
    // Never destroyed: tearing a scene down during exit would run game code
    // at a time its own statics may be gone. The services live as long.
    static Director* instance = new Director();
    return *instance;
}

// The services' get() calls go through Director::get(), whose static is still being set up here,
// so nothing made in this constructor may call them.
Director::Director()
    : m_language(languageFromEnvironment()), m_context(std::make_unique<EngineContext>()) {}

Director::~Director() = default;

// --- Scenes -----------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("director: runWithScene without a scene ignored");
        return;
    }
    if (m_running) {
        replaceScene(scene);
        return;
    }
    m_running = RefPtr<Scene>(scene);
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("director: replaceScene without a scene ignored");
        return;
    }
    if (!m_running) {
        runWithScene(scene);
        return;
    }
    // A second call before the swap takes the place of the first, whose scene is then dropped
    // without being entered.
    m_next = RefPtr<Scene>(scene);
}

void Director::swapScene() {
    // Taken out of m_next before any scene code runs, so a replaceScene() from onExit() or
    // onEnter() stays pending until the end of the next frame.
    RefPtr<Scene> next = m_next;
    m_next.reset();
    if (next.get() == m_running.get())
        return;
    RefPtr<Scene> old = m_running;
    m_running = next;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // This reference must go before the drain and the texture sweep, or what the old scene holds
    // would still count as used.
    old.reset();
    // Whatever only the old screen drew goes now; the last frame's quads
    // pointed into it.
    AutoreleasePool::get().drain();
    m_queue.clear();
    TextureCache::get().removeUnused();
    m_running->onEnter();
}

// --- View -------------------------------------------------------------------

void Director::setDesignResolution(Size design, ResolutionPolicy) {
    // Written as a negated test so that a NaN size is refused too.
    if (!(design.width > 0) || !(design.height > 0)) {
        log("director: design resolution %gx%g ignored", design.width, design.height);
        return;
    }
    m_design = design;
}

float Director::getViewScale() const {
    return showAll(m_design, m_frame.width, m_frame.height).scale;
}

Rect Director::getViewport() const {
    const ShowAllView view = showAll(m_design, m_frame.width, m_frame.height);
    return {view.left, view.top, m_design.width * view.scale, m_design.height * view.scale};
}

Vec2 Director::screenToDesign(Vec2 pixel) const {
    const ShowAllView view = showAll(m_design, m_frame.width, m_frame.height);
    if (view.scale <= 0)
        return {}; // no window area (minimised): nowhere to point at
    return view.designPoint(pixel.x, pixel.y);
}

// --- Services -----------------------------------------------------------------

void Director::setAudio(std::unique_ptr<Audio> audio) {
    m_audio = std::move(audio);
}

Audio& Director::audio() {
    // A reference taken from here lasts only until setAudio() installs another, which destroys
    // this one; settings() and bridge() work alike.
    if (!m_audio)
        m_audio = std::make_unique<RecordingAudio>();
    return *m_audio;
}

void Director::setSettings(std::unique_ptr<Settings> settings) {
    m_settings = std::move(settings);
}

Settings& Director::settings() {
    if (!m_settings)
        m_settings = std::make_unique<Settings>("");
    return *m_settings;
}

void Director::setBridge(std::unique_ptr<Bridge> bridge) {
    m_bridge = std::move(bridge);
}

Bridge& Director::bridge() {
    if (!m_bridge)
        m_bridge = std::make_unique<Bridge>();
    return *m_bridge;
}

// --- Frame --------------------------------------------------------------------

int Director::addFrameStartHook(FrameStartHook hook) {
    // reset() does not rewind this counter, so an id kept from before it does not match a hook
    // added later.
    const int id = m_nextHookId++;
    // The running list must not move under the hook that is executing.
    (m_runningHooks ? m_addedHooks : m_frameHooks).push_back({id, std::move(hook), false});
    return id;
}

void Director::removeFrameStartHook(int id) {
    std::erase_if(m_addedHooks, [id](const FrameHook& h) { return h.id == id; });
    for (auto it = m_frameHooks.begin(); it != m_frameHooks.end(); ++it) {
        if (it->id != id || it->removed)
            continue;
        // While the hooks run the list keeps its shape (the one running may be
        // this very hook); the entry goes afterwards.
        if (m_runningHooks)
            it->removed = true;
        else
            m_frameHooks.erase(it);
        return;
    }
}

void Director::stepFrame(float dt) {
    if (!m_frameHooks.empty() && !m_runningHooks) {
        m_runningHooks = true;
        for (size_t i = 0; i < m_frameHooks.size(); ++i) {
            if (!m_frameHooks[i].removed && m_frameHooks[i].fn)
                m_frameHooks[i].fn(m_frames);
        }
        m_runningHooks = false;
        // Flagged entries go first, then the additions join, so a hook added by another first runs
        // in the next frame.
        std::erase_if(m_frameHooks, [](const FrameHook& h) { return h.removed; });
        for (FrameHook& h : m_addedHooks)
            m_frameHooks.push_back(std::move(h));
        m_addedHooks.clear();
    }
    // Counted after the hooks, so following a reset() between frames they first see 0; paused
    // frames count here but not in m_logicFrames.
    ++m_frames;
    if (!m_paused) {
        // Actions first, so an update sees where this frame's moves put things.
        ActionManager::get().update(dt);
        Scheduler::get().update(dt);
        ++m_logicFrames;
    }
    if (m_animating && m_renderer) {
        buildFrame();
        m_renderer->render(m_queue);
    }
    AutoreleasePool::get().drain();
    if (m_next)
        swapScene();
}

// The result is the member queue itself, so its contents hold only until the next build, scene
// swap or reset() clears it.
const RenderQueue& Director::buildFrame() {
    m_queue.clear();
    if (m_running) {
        uint32_t next = 1;
        m_running->assignDrawOrder(next);
        m_running->visit(m_queue, Affine{});
    }
    return m_queue;
}

void Director::reset() {
    m_next.reset();
    if (m_running) {
        RefPtr<Scene> old = m_running;
        m_running.reset();
        old->onExit();
        old->cleanup();
    }
    m_context->clear();
    forgetLoggedOnce(); // a fresh engine names what it misses again
    m_paused = false;
    m_animating = true;
    m_ending = false;
    m_design = kDefaultDesign;
    m_frame = kDefaultDesign;
    m_interval = kDefaultInterval;
    m_language = languageFromEnvironment();
    m_inputKind = InputKind::Touch;
    m_queue.clear();
    m_logicFrames = 0;
    m_frames = 0;
    m_addedHooks.clear();
    // When a hook calls this, the list must keep its shape: stepFrame() skips the flagged entries
    // and erases them after its loop.
    if (m_runningHooks) {
        for (FrameHook& h : m_frameHooks)
            h.removed = true;
    } else {
        m_frameHooks.clear();
    }
}

} // namespace eng
