#pragma once
// The headless backend: no window, no sound, a fixed frame step. Used by
// tests, benchmarks and the autoplay demo without a display.

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/bridge.h"
#include "engine/input.h"

#include <cstdint>
#include <functional>
#include <string>

namespace eng {

/// Runs the application for a number of logic frames (or until it ends).
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(uint64_t maxFrames = 0) : m_maxFrames(maxFrames) {}
    bool hasView() const override { return m_view; }
    bool createView(const std::string& title, Rect rect, float zoom) override;
    int run(Application& app) override;
    /// Called after each frame (autoplay pilots, screenshots); return false to stop.
    void setFrameHook(std::function<bool(uint64_t frame)> hook) { m_hook = std::move(hook); }
    const std::string& viewTitle() const { return m_title; }

private:
    bool m_view = false;
    std::string m_title;
    uint64_t m_maxFrames;
    std::function<bool(uint64_t)> m_hook;
};

/// A fresh engine for one test or benchmark: resets the director and its
/// caches, installs recording audio, an in-memory settings store and a
/// recording message receiver, and points resources at `resourceRoot`.
/// Reset again on destruction.
class HeadlessEngine {
public:
    explicit HeadlessEngine(const std::string& resourceRoot = "");
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    /// Runs `frames` frames of the fixed step (1/60 s unless changed).
    void step(int frames = 1);
    RecordingAudio& audio();
    RecordingReceiver& messages();

    // Input in design coordinates.
    void touchBegan(Vec2 p, int id = 0);
    void touchMoved(Vec2 p, int id = 0);
    void touchEnded(Vec2 p, int id = 0);
    /// Began and ended at the same point.
    void tap(Vec2 p, int id = 0);
    void tilt(double x, double y, double z = 0);
    void key(KeyCode k);
};

} // namespace eng
