#pragma once
// The audio interface the game talks to, and a silent one that records calls.

#include <string>
#include <vector>

namespace eng {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    /// With `release`, the music's data is freed as well.
    virtual void stopMusic(bool release = false) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    /// Returns an id for stopEffect; 0 when nothing plays. Pitch 1 is normal,
    /// pan -1 (left) to 1 (right), gain 0 to 1.
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    /// Volumes 0 to 1 (values outside are clamped).
    virtual void setMusicVolume(float v) = 0;
    virtual float getMusicVolume() const = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual float getEffectsVolume() const = 0;
    /// Releases every sound; later calls are silent.
    virtual void shutdown() = 0;
};

/// Plays nothing and remembers every call, so tests can check the sounds.
class RecordingAudio : public Audio {
public:
    struct Call {
        std::string op;   ///< "playMusic", "playEffect", "pauseMusic", ...
        std::string path; ///< empty for calls without one
        bool loop = false;
    };
    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return m_musicPlaying; }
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

    const std::vector<Call>& calls() const { return m_calls; }
    /// How many times `op` was called with `path` (any path when empty).
    size_t count(const std::string& op, const std::string& path = "") const;
    void clear() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    bool m_shutDown = false;
    float m_musicVolume = 1, m_effectsVolume = 1;
    unsigned m_nextId = 1;
};

} // namespace eng
