#pragma once
// The browser backend (Emscripten): the page's canvas drawn with WebGL and
// shown whole with letter-box bars at the device's pixel ratio (2 at most),
// touch, mouse, keys, the browser's back navigation and the phone's
// orientation as input, music and effects through the browser's audio, and
// the settings store kept in the browser's lasting storage.

#include "engine/application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

/// The browser platform. createView takes the page's canvas; run() hands the
/// frames to the browser (one pass per animation frame) and returns at once,
/// so the platform and the application must outlive main(). A hidden or left
/// page calls the application's onEnterBackground and stops the logic; showing
/// it again calls onEnterForeground and restarts the frame clock. When the game
/// ends itself (the player quits) its sound stops and the page's
/// Module.onGameEnded() takes over; a run ended by its frame limit keeps its
/// last frame on the canvas.
class WebPlatform : public Platform {
public:
    /// With `maxFrames`, the director ends after that many logic frames.
    explicit WebPlatform(uint64_t maxFrames = 0);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    bool hasView() const override;
    /// The canvas "#canvas" with a WebGL 1 context; its renderer becomes the
    /// director's. The size comes from the page, not from `rect`.
    bool createView(const std::string& title, Rect rect, float zoom) override;
    int run(Application& app) override;
    /// The page was left ("pagehide") or came back from the browser's page
    /// cache: as hidden and shown again.
    void setPageAway(bool away);
    /// Called after each logic frame; false ends the director.
    void setFrameHook(std::function<bool(uint64_t frame)> hook);
    /// Game time runs `times` (1 to 8) as fast as the page's clock: more
    /// logic steps per pass, each pass still drawn once (watching a battle).
    void setSpeed(int times);
    int speed() const;
    /// Milliseconds the last pass of the main loop took (logic and drawing).
    double lastPassMilliseconds() const;
    /// Logic steps the last pass ran (more than one when catching up).
    int lastPassSteps() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Where the settings file lives in the browser: a folder the page mounts on
/// its lasting storage and loads before main() runs.
std::string webSettingsPath();

/// Copies the saved files to the browser's lasting storage. Calls made while
/// a copy is under way are folded into one more copy after it. Storage that
/// is full or refused is reported on the console once per run of failures;
/// the game goes on and the next call tries again. Without lasting storage
/// (no IndexedDB) it does nothing.
void syncWebStorage();

} // namespace eng
