#pragma once
// Music and sound effects in the browser through its OpenAL (Web Audio
// underneath), Ogg files decoded with stb_vorbis. The browser keeps the sound
// silent until the player's first gesture on the page, then it starts. Without
// a sound device everything is silent but keeps working; after shutdown()
// every call is a silent no-op.

#include "engine/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>
#include <unordered_map>

namespace eng::web {

class WebAudio final : public Audio {
public:
    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setMusicVolume(float v) override;
    float getMusicVolume() const override { return m_musicVolume; }
    void setEffectsVolume(float v) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void shutdown() override;

    /// As many effects can sound at once.
    static constexpr int kVoices = 24;

private:
    /// The decoded sound of `path` (0 for a file that failed, logged once).
    ALuint buffer(const std::string& path, const char* kind);
    bool usable() const { return m_context && !m_shutDown; }
    int voiceOf(unsigned id) const;
    void stopVoices();

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_shutDown = false;
    float m_musicVolume = 1, m_effectsVolume = 1;
    std::unordered_map<std::string, ALuint> m_buffers;
    ALuint m_musicSource = 0;
    std::string m_currentMusic;
    bool m_musicPaused = false;
    ALuint m_voices[kVoices] = {};
    float m_gain[kVoices] = {};
    /// Each play on a voice gets a new generation, so an old id cannot stop
    /// the sound that later took its voice.
    unsigned m_generation[kVoices] = {};
    int m_nextVoice = 0;
};

} // namespace eng::web
