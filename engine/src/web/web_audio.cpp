/*
 * Plays one music track and a fixed pool of effect voices, each on its own OpenAL source. Both
 * kinds of sound take their samples from buffer(), which decodes a file on first use and keeps the
 * result by path, so later plays only attach it to a source. Playing and stopping depend on the
 * context made in the constructor; without one, or once shutdown() has begun, usable() turns them
 * away, while volumes are still stored. Effects are addressed by ids that pair a voice with its
 * generation, which voiceOf() checks before a stop reaches the source.
 */
#include "web/web_audio.h"

#include "engine/files.h"
#include "engine/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace eng::web {

namespace {

float clampedVolume(float v, float previous) {
    // NaN has to be caught first, as std::clamp would hand it straight back; infinities clamp
    // normally to 0 or 1.
    if (std::isnan(v))
        return previous;
    return std::clamp(v, 0.0f, 1.0f);
}

// Browsers keep a page's sound suspended until a gesture: the end of a touch,
// a click or a key (the start of a touch does not count). Each of them tries
// again until the sound runs, and again whenever the browser suspends it later.
// clang-format off
EM_JS(void, resumeSoundOnGestures, (int context), {
    const audio = AL.contexts[context] && AL.contexts[context].audioCtx;
    if (!audio)
        return;
    const gestures = ["touchend", "pointerup", "click", "keydown"];
    const options = {capture: true, passive: true};
    const resume = () => {
        if (audio.state == "running" || audio.state == "closed")
            return;
        audio.resume().catch(() => {});
    };
    const listen = on => {
        for (const type of gestures) {
            // Adding the same function again with the same capture setting has no effect, so
            // repeated state changes do not stack listeners. Removal needs that same function and
            // capture setting to match.
            if (on)
                window.addEventListener(type, resume, options);
            else
                window.removeEventListener(type, resume, options);
        }
    };
    audio.addEventListener("statechange", () => listen(audio.state != "running" &&
                                                       audio.state != "closed"));
    listen(audio.state != "running");
    Module.korvantaSoundState = () => audio.state;
    Module.korvantaSoundOff = () => {
        listen(false);
        audio.close().catch(() => {});
    };
});
// clang-format on

// OpenAL's context leaves the browser's audio open: it is closed here, once
// the context is gone.
// clang-format off
EM_JS(void, closeSound, (), {
    if (Module.korvantaSoundOff)
        Module.korvantaSoundOff();
    Module.korvantaSoundOff = null;
});
// clang-format on

// An id holds the voice in its low byte and the voice's generation above it;
// 0 is never an id.
unsigned makeId(int voice, unsigned generation) {
    // The voice is stored plus one, which keeps the low byte above zero. Voice 2 at generation 5
    // gives 5 * 256 + 3 = 1283.
    return generation << 8 | static_cast<unsigned>(voice + 1);
}

} // namespace

WebAudio::WebAudio() {
    m_device = alcOpenDevice(nullptr);
    if (m_device)
        m_context = alcCreateContext(m_device, nullptr);
    // Either step may fail, so whatever was obtained is released here. The null context left
    // behind is what makes usable() false from then on.
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        log("audio: this browser gives no sound device; playing silently");
        if (m_context)
            alcDestroyContext(m_context);
        if (m_device)
            alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        return;
    }
    resumeSoundOnGestures(static_cast<int>(reinterpret_cast<intptr_t>(m_context)));
    alGenSources(1, &m_musicSource);
    alGenSources(kVoices, m_voices);
    for (ALuint voice : m_voices)
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE); // panned against the listener
}

WebAudio::~WebAudio() {
    shutdown();
}

void WebAudio::shutdown() {
    if (m_shutDown)
        return;
    // Set before the teardown, so a second call, such as the destructor's after an explicit
    // shutdown, does nothing.
    m_shutDown = true;
    if (!m_context)
        return;
    alSourceStop(m_musicSource);
    // stopAllEffects() would do nothing here, because usable() is already false.
    stopVoices();
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source. All of this needs the context to be current, so it is released only afterwards.
    alDeleteSources(1, &m_musicSource);
    alDeleteSources(kVoices, m_voices);
    for (auto& [path, id] : m_buffers) {
        if (id)
            alDeleteBuffers(1, &id);
    }
    m_buffers.clear();
    m_currentMusic.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
    closeSound();
    m_context = nullptr;
    m_device = nullptr;
}

// Music and effects share this cache. A failure is stored as 0 too, so a bad file is neither read
// nor logged again on later calls.
ALuint WebAudio::buffer(const std::string& path, const char* kind) {
    auto it = m_buffers.find(path);
    if (it != m_buffers.end())
        return it->second;
    const std::string full = FileUtils::get().fullPath(path);
    std::string data;
    ALuint id = 0;
    if (!FileUtils::get().readFile(path, data)) {
        log("audio: %s %s cannot be read", kind, full.c_str());
    } else {
        int channels = 0, rate = 0;
        short* samples = nullptr;
        const int frames =
            stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(data.data()),
                                     static_cast<int>(data.size()), &channels, &rate, &samples);
        if (frames <= 0 || (channels != 1 && channels != 2)) {
            log("audio: %s %s is not a readable Ogg Vorbis sound", kind, full.c_str());
        } else {
            // The count is in frames, one sample per channel, so 1000 stereo frames make 1000 * 2
            // * 2 = 4000 bytes.
            alGenBuffers(1, &id);
            alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                         frames * channels * static_cast<int>(sizeof(short)), rate);
        }
        // alBufferData has copied the samples by now. On a failed decode the pointer may still be
        // null, which free accepts.
        std::free(samples);
    }
    m_buffers.emplace(path, id);
    return id;
}

void WebAudio::preloadMusic(const std::string& path) {
    if (usable())
        buffer(path, "music");
}

void WebAudio::playMusic(const std::string& path, bool loop) {
    if (!usable())
        return;
    // Looked up before the source is touched, so a file that fails leaves the current music
    // playing.
    ALuint b = buffer(path, "music");
    if (!b)
        return;
    // OpenAL rejects a buffer change on a playing or paused source, so the stop comes first.
    // Asking for the track already playing restarts it.
    alSourceStop(m_musicSource);
    alSourcei(m_musicSource, AL_BUFFER, static_cast<ALint>(b));
    alSourcei(m_musicSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(m_musicSource, AL_GAIN, m_musicVolume);
    alSourcePlay(m_musicSource);
    m_currentMusic = path;
    m_musicPaused = false;
}

void WebAudio::stopMusic(bool release) {
    if (!usable())
        return;
    alSourceStop(m_musicSource);
    // Detaching the buffer lets the release below delete it. Erasing its entry as well makes a
    // later play decode the file afresh.
    alSourcei(m_musicSource, AL_BUFFER, 0);
    m_musicPaused = false;
    if (release && !m_currentMusic.empty()) {
        auto it = m_buffers.find(m_currentMusic);
        if (it != m_buffers.end()) {
            if (it->second)
                alDeleteBuffers(1, &it->second);
            m_buffers.erase(it);
        }
        m_currentMusic.clear();
    }
}

// Acts only on sounding music, so the paused flag is never set for a stopped track and
// resumeMusic() cannot restart one.
void WebAudio::pauseMusic() {
    if (!isMusicPlaying())
        return;
    alSourcePause(m_musicSource);
    m_musicPaused = true;
}

void WebAudio::resumeMusic() {
    if (!usable() || !m_musicPaused)
        return;
    alSourcePlay(m_musicSource);
    m_musicPaused = false;
}

bool WebAudio::isMusicPlaying() const {
    if (!usable())
        return false;
    ALint state = 0;
    alGetSourcei(m_musicSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void WebAudio::preloadEffect(const std::string& path) {
    if (usable())
        buffer(path, "effect");
}

unsigned WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan,
                              float gain) {
    if (!usable())
        return 0;
    ALuint b = buffer(path, "effect");
    if (!b)
        return 0;
    // A free voice, else the one that has sounded longest.
    int voice = -1;
    // The search starts just after the voice used last and wraps round, so after voice 23 it tries
    // 0. Sources that have never played count as free.
    for (int i = 0; i < kVoices && voice < 0; ++i) {
        const int candidate = (m_nextVoice + i) % kVoices;
        ALint state = 0;
        alGetSourcei(m_voices[candidate], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            voice = candidate;
    }
    // With all voices busy, the next in turn is cut off.
    if (voice < 0)
        voice = m_nextVoice;
    m_nextVoice = (voice + 1) % kVoices;

    const ALuint source = m_voices[voice];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(b));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, std::isfinite(pitch) && pitch > 0 ? pitch : 1.0f);
    // Pan -1..1 as a point on a half circle in front of the listener.
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // The point stays at distance 1, so panning does not alter the loudness through distance: pan
    // 0.6 gives z = -0.8. The clamp above keeps the root's argument from going negative.
    alSource3f(source, AL_POSITION, p, 0.0f, -std::sqrt(1.0f - p * p));
    // Kept without the effects volume, so setEffectsVolume() can rescale a sounding voice: gain
    // 0.5 at volume 0.5 plays at 0.25.
    m_gain[voice] = clampedVolume(gain, 1.0f);
    alSourcef(source, AL_GAIN, m_gain[voice] * m_effectsVolume);
    alSourcePlay(source);
    // Held to 24 bits, the part of an id left above the voice's byte, so the comparison in
    // voiceOf() still matches after a wrap.
    m_generation[voice] = (m_generation[voice] + 1) & 0xffffffu;
    return makeId(voice, m_generation[voice]);
}

int WebAudio::voiceOf(unsigned id) const {
    // Id 0 becomes voice -1 and is rejected before the generation array is read. For 1283 the low
    // byte 3 gives voice 2, and 1283 >> 8 gives generation 5.
    const int voice = static_cast<int>(id & 0xffu) - 1;
    if (voice < 0 || voice >= kVoices || m_generation[voice] != id >> 8)
        return -1;
    return voice;
}

void WebAudio::stopEffect(unsigned id) {
    if (!usable())
        return;
    const int voice = voiceOf(id);
    if (voice >= 0)
        alSourceStop(m_voices[voice]);
}

void WebAudio::stopAllEffects() {
    if (usable())
        stopVoices();
}

void WebAudio::stopVoices() {
    // One by one: the browser's alSourceStopv hands its state change the
    // source's number instead of the source and throws.
    for (ALuint voice : m_voices)
        alSourceStop(voice);
}

void WebAudio::setMusicVolume(float v) {
    // Stored even without a device, so getMusicVolume() still reports it; playMusic() applies it
    // to each new track.
    m_musicVolume = clampedVolume(v, m_musicVolume);
    if (usable())
        alSourcef(m_musicSource, AL_GAIN, m_musicVolume);
}

void WebAudio::setEffectsVolume(float v) {
    m_effectsVolume = clampedVolume(v, m_effectsVolume);
    if (!usable())
        return;
    for (int i = 0; i < kVoices; ++i)
        alSourcef(m_voices[i], AL_GAIN, m_gain[i] * m_effectsVolume);
}

} // namespace eng::web
