#pragma once
// Music and sound effects through SDL2_mixer. Without a sound device (or
// after it goes away) everything is silent but keeps working; after
// shutdown() every call is a silent no-op.

#include "audio_limiter.h"
#include "engine/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace eng::sdl {

class SdlAudio final : public Audio {
public:
    /// Opens the default sound device; one log line and silence when there is none.
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    /// Pitch is not supported by the mixer and is ignored.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setMusicVolume(float v) override;
    float getMusicVolume() const override { return m_musicVolume; }
    void setEffectsVolume(float v) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void shutdown() override;

    /// True while a sound device is open.
    bool hasDevice() const { return m_open; }
    /// The sound device was unplugged: carry on in silence.
    void deviceLost();
    /// Whether the effect `id` is still sounding.
    bool isEffectPlaying(unsigned id) const;

    /// Mixer channels: as many effects can sound at once.
    static constexpr int kChannels = 24;
    /// The mix as it leaves for the device: interleaved stereo floats, full
    /// scale 1.0. Called on the sound thread after the limiter; null stops it.
    using MixObserver = std::function<void(const float* samples, int count)>;
    void setMixObserver(MixObserver observer);

private:
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    /// The channel of a live id, or -1 when that sound has ended or was replaced.
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel);
    /// The mixer's last stage, on the sound thread.
    static void postMix(void* self, Uint8* stream, int bytes);

    bool m_open = false;
    /// Null when the device did not take floats (then the mix is left alone).
    std::unique_ptr<Limiter> m_limiter;
    int m_mixChannels = 2;
    std::mutex m_observerLock; // the observer is read on the sound thread
    MixObserver m_observer;
    bool m_shutDown = false;
    float m_musicVolume = 1, m_effectsVolume = 1;
    // Null entries remember files that failed, so they are logged once.
    std::unordered_map<std::string, Mix_Music*> m_music;
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    std::string m_currentMusic;
    bool m_musicPaused = false;
    /// Each play on a channel gets a new generation, so an old id cannot
    /// stop the sound that later took its channel.
    unsigned m_generation[kChannels] = {};
    float m_gain[kChannels] = {};
};

} // namespace eng::sdl
