#pragma once
// The director: the running scene, the logic step, pause, the view and the
// game-wide services (renderer, audio, settings, message bridge).

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/render.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Scene;
class Audio;
class Settings;
class Bridge;
class EngineContext;

enum class Language { English, Chinese };

/// What the player plays with: a touch screen with the phone's back and menu
/// keys, or a desktop's mouse and keyboard (and perhaps a game controller),
/// where the keys move through the menus and the back key steps back.
enum class InputKind { Touch, Desktop };

/// Only the show-all policy is needed: the whole design area visible, one
/// uniform scale, the rest of the screen letter-boxed.
enum class ResolutionPolicy { ShowAll };

class Director {
public:
    static Director& get();

    // --- Scenes ----------------------------------------------------------
    void runWithScene(Scene* scene);
    /// The new scene takes over at the start of the next frame; the old one
    /// leaves the stage and is torn down after the current frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running.get(); }
    /// The scene replaceScene named, until it takes over; null otherwise.
    Scene* getNextScene() const { return m_next.get(); }

    /// While paused no update or action runs; input still arrives and the
    /// frame is still drawn.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    /// Stops and restarts drawing (the app in the background).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    /// Asks the main loop to finish.
    void end() { m_ending = true; }
    bool isEnding() const { return m_ending; }

    // --- View ------------------------------------------------------------
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size getDesignSize() const { return m_design; }
    /// The visible design area: the whole design size under show-all.
    Size getVisibleSize() const { return m_design; }
    /// Size of the window or screen in pixels.
    void setFrameSize(Size pixels) { m_frame = pixels; }
    Size getFrameSize() const { return m_frame; }
    /// Pixels per design point: min(frame w / design w, frame h / design h).
    float getViewScale() const;
    /// The design area on the screen, in pixels (origin top left).
    Rect getViewport() const;
    /// A screen pixel position (origin top left) in design coordinates.
    Vec2 screenToDesign(Vec2 pixel) const;

    /// Seconds per logic frame (1/60 by default).
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }

    /// From the locale (LC_ALL, LC_MESSAGES, LANG): Chinese when it starts with "zh".
    Language getLanguage() const { return m_language; }
    void setLanguage(Language l) { m_language = l; }

    /// Set by the backend; Touch unless a desktop backend says otherwise.
    void setInputKind(InputKind kind) { m_inputKind = kind; }
    InputKind getInputKind() const { return m_inputKind; }

    // --- Services ----------------------------------------------------------
    void setRenderer(Renderer* r) { m_renderer = r; }
    Renderer* renderer() const { return m_renderer; }
    void setAudio(std::unique_ptr<Audio> audio);
    Audio& audio();
    void setSettings(std::unique_ptr<Settings> settings);
    Settings& settings();
    void setBridge(std::unique_ptr<Bridge> bridge);
    Bridge& bridge();

    // --- Frame -----------------------------------------------------------
    /// One frame: unless paused, steps actions then scheduled updates by dt;
    /// then draws (if animating and a renderer is set), drains the
    /// auto-release pool and completes a pending scene change.
    void stepFrame(float dt);
    /// Logic frames run so far (not counting paused frames).
    uint64_t logicFrames() const { return m_logicFrames; }
    /// Frames stepped so far, paused ones included.
    uint64_t frames() const { return m_frames; }

    /// Called at the start of every frame, paused or not, before its logic,
    /// with the number of frames stepped before it. Input that a pilot or a
    /// playback sends from here arrives between two frames, as a player's
    /// does, so a recording of it plays back the same. Hooks run in the
    /// order they were added; one may add hooks (they run from the next
    /// frame) or remove them (itself too).
    using FrameStartHook = std::function<void(uint64_t frame)>;
    /// Returns the hook's id for removeFrameStartHook.
    int addFrameStartHook(FrameStartHook hook);
    void removeFrameStartHook(int id);
    /// The quads of the last drawn frame.
    const RenderQueue& lastFrame() const { return m_queue; }
    /// Builds the current frame's quads without a renderer (tests, screenshots).
    const RenderQueue& buildFrame();

    /// Ends the running scene and clears every cache, queue and frame hook
    /// (shut-down, tests).
    void reset();

    /// The engine's own services (pool, caches, scheduler, actions, input),
    /// made with the director; game code reaches each by its class's get().
    EngineContext& context() { return *m_context; }

private:
    Director();
    ~Director();
    void swapScene();

    RefPtr<Scene> m_running;
    RefPtr<Scene> m_next;
    bool m_paused = false;
    bool m_animating = true;
    bool m_ending = false;
    Size m_design{480, 800};
    Size m_frame{480, 800};
    double m_interval = 1.0 / 60.0;
    Language m_language = Language::English;
    InputKind m_inputKind = InputKind::Touch;
    Renderer* m_renderer = nullptr;
    std::unique_ptr<Audio> m_audio;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Bridge> m_bridge;
    RenderQueue m_queue;
    uint64_t m_logicFrames = 0;
    uint64_t m_frames = 0;
    struct FrameHook {
        int id;
        FrameStartHook fn;
        bool removed; ///< removed while the hooks ran; erased after them
    };
    std::vector<FrameHook> m_frameHooks;
    std::vector<FrameHook> m_addedHooks; ///< added while the hooks ran

    int m_nextHookId = 1;
    bool m_runningHooks = false;
    std::unique_ptr<EngineContext> m_context;
};

} // namespace eng
