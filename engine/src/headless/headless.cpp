/*
 * Runs the engine with no real window, in two ways. HeadlessPlatform drives an application's whole
 * frame loop, while HeadlessEngine prepares the director for a caller that steps frames and sends
 * input itself. Both advance by the director's animation interval, not by measured time. The
 * director is shared, and HeadlessEngine resets it when created and again when destroyed, so two
 * of them must not overlap.
 */
#include "engine/headless.h"

#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/settings.h"

#include <memory>

namespace eng {

// --- HeadlessPlatform -------------------------------------------------------

bool HeadlessPlatform::createView(const std::string& title, Rect rect, float zoom) {
    // Written as a negation so that NaN also becomes 1.
    if (!(zoom > 0))
        zoom = 1;
    m_view = true;
    m_title = title;
    Director::get().setFrameSize({rect.size.width * zoom, rect.size.height * zoom});
    return true;
}

int HeadlessPlatform::run(Application& app) {
    SurfaceAttributes attributes;
    app.setSurfaceAttributes(attributes);
    if (!app.onLaunched())
        return 1;
    Director& director = Director::get();
    for (uint64_t frame = 1; !director.isEnding(); ++frame) {
        // Frames count from 1, so a limit of 3 runs frames 1, 2 and 3; a limit of 0 means none.
        if (m_maxFrames != 0 && frame > m_maxFrames)
            break;
        director.stepFrame(static_cast<float>(director.getAnimationInterval()));
        // The hook sees each frame after it has been stepped. Stopping through it still counts as
        // success and returns 0.
        if (m_hook && !m_hook(frame))
            break;
    }
    return 0;
}

// --- HeadlessEngine ---------------------------------------------------------

HeadlessEngine::HeadlessEngine(const std::string& resourceRoot) {
    Director& director = Director::get();
    // Reset while the old renderer is still known, so its textures go back to it.
    director.reset();
    director.setRenderer(nullptr);
    director.setAudio(std::make_unique<RecordingAudio>());
    director.setSettings(std::make_unique<Settings>(""));
    auto bridge = std::make_unique<Bridge>();
    bridge->setReceiver(std::make_unique<RecordingReceiver>());
    director.setBridge(std::move(bridge));
    FileUtils::get().setResourceRoot(resourceRoot.empty() ? "." : resourceRoot);
}

HeadlessEngine::~HeadlessEngine() {
    Director::get().reset();
}

void HeadlessEngine::step(int frames) {
    Director& director = Director::get();
    for (int i = 0; i < frames; ++i)
        director.stepFrame(static_cast<float>(director.getAnimationInterval()));
}

RecordingAudio& HeadlessEngine::audio() {
    Director& director = Director::get();
    // The cast fails when someone has installed another kind of audio. The replacement is a new
    // object, and the returned reference holds only until the audio is changed again.
    auto* recording = dynamic_cast<RecordingAudio*>(&director.audio());
    if (!recording) {
        log("headless: the audio was replaced; installing a recording one again");
        auto fresh = std::make_unique<RecordingAudio>();
        // Taken before the move, which leaves fresh empty.
        recording = fresh.get();
        director.setAudio(std::move(fresh));
    }
    return *recording;
}

RecordingReceiver& HeadlessEngine::messages() {
    Bridge& bridge = Director::get().bridge();
    auto* recording = dynamic_cast<RecordingReceiver*>(&bridge.receiver());
    if (!recording) {
        log("headless: the message receiver was replaced; installing a recording one again");
        auto fresh = std::make_unique<RecordingReceiver>();
        recording = fresh.get();
        bridge.setReceiver(std::move(fresh));
    }
    return *recording;
}

void HeadlessEngine::touchBegan(Vec2 p, int id) {
    InputDispatcher::get().touchBegan(id, p);
}

void HeadlessEngine::touchMoved(Vec2 p, int id) {
    InputDispatcher::get().touchMoved(id, p);
}

void HeadlessEngine::touchEnded(Vec2 p, int id) {
    InputDispatcher::get().touchEnded(id, p);
}

// No frame is stepped between press and release, so code that runs per frame does not see the
// finger down.
void HeadlessEngine::tap(Vec2 p, int id) {
    touchBegan(p, id);
    touchEnded(p, id);
}

void HeadlessEngine::tilt(double x, double y, double z) {
    Director& director = Director::get();
    // Game time, not the wall clock, so recorded runs replay the same.
    double now = static_cast<double>(director.logicFrames()) * director.getAnimationInterval();
    // After 60 logic frames at an interval of 1/60 the time stamp is 1 second.
    InputDispatcher::get().acceleration({x, y, z, now});
}

// Only the release is sent, with no press before it.
void HeadlessEngine::key(KeyCode k) {
    InputDispatcher::get().keyReleased(k);
}

} // namespace eng
