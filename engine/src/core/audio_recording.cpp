/*
 * Takes the place of a sound device by writing every command to a call list and keeping the state
 * a player would have. Playback, volume and shutdown calls log first and then update the playing,
 * paused and volume fields, while preloads and effect stops are logged only. count() searches the
 * list afterwards. Logging goes on after shutdown(), but neither music nor effects start any more.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Out-of-range volumes are clamped; a NaN keeps the volume it had.
float clampedVolume(float v, float previous) {
    // std::clamp would hand a NaN straight back, because both of its comparisons are false.
    if (std::isnan(v))
        return previous;
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

void RecordingAudio::preloadMusic(const std::string& path) {
    m_calls.push_back({"preloadMusic", path, false});
}

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    m_calls.push_back({"playMusic", path, loop});
    // After shutdown() the request is logged, yet nothing counts as playing.
    m_musicPlaying = !m_shutDown;
    m_musicPaused = false;
}

void RecordingAudio::stopMusic(bool release) {
    m_calls.push_back({"stopMusic", "", false});
    (void)release; // nothing is held
    m_musicPlaying = false;
    m_musicPaused = false;
}

void RecordingAudio::pauseMusic() {
    m_calls.push_back({"pauseMusic", "", false});
    // Only playing music can become paused, so pausing after stopMusic() leaves nothing for
    // resumeMusic() to wake.
    if (m_musicPlaying) {
        m_musicPlaying = false;
        m_musicPaused = true;
    }
}

void RecordingAudio::resumeMusic() {
    m_calls.push_back({"resumeMusic", "", false});
    if (m_musicPaused) {
        m_musicPlaying = true;
        m_musicPaused = false;
    }
}

void RecordingAudio::preloadEffect(const std::string& path) {
    m_calls.push_back({"preloadEffect", path, false});
}

unsigned RecordingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) {
    (void)pitch;
    (void)pan;
    (void)gain;
    m_calls.push_back({"playEffect", path, loop});
    if (m_shutDown)
        return 0;
    // The counter runs upwards and wraps to 0 after the largest unsigned value.
    unsigned id = m_nextId++;
    if (m_nextId == 0)
        m_nextId = 1; // 0 means "nothing plays"
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    (void)id;
    m_calls.push_back({"stopEffect", "", false});
}

void RecordingAudio::stopAllEffects() {
    m_calls.push_back({"stopAllEffects", "", false});
}

void RecordingAudio::setMusicVolume(float v) {
    m_calls.push_back({"setMusicVolume", "", false});
    m_musicVolume = clampedVolume(v, m_musicVolume);
}

void RecordingAudio::setEffectsVolume(float v) {
    m_calls.push_back({"setEffectsVolume", "", false});
    m_effectsVolume = clampedVolume(v, m_effectsVolume);
}

void RecordingAudio::shutdown() {
    m_calls.push_back({"shutdown", "", false});
    m_shutDown = true;
    m_musicPlaying = false;
    m_musicPaused = false;
}

// An empty path matches any path, so the count then covers every call of that op.
size_t RecordingAudio::count(const std::string& op, const std::string& path) const {
    return static_cast<size_t>(std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& c) {
        return c.op == op && (path.empty() || c.path == path);
    }));
}

} // namespace eng
