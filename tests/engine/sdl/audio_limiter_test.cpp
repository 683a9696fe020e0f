// The mix's last stage: headroom for everything alike, peaks held under full
// scale however many sounds pile up, and the gain back to normal afterwards.
// Then the real mixer: the game's music with every channel of effects at
// once, recorded through SDL's disk sound driver, never reaches full scale.

#include "engine/sdl/sdl_test_files.h"
#include "engine/src/sdl/audio_limiter.h"
#include "engine/src/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using eng::sdl::Limiter;

constexpr int kRate = 44100;

/// `seconds` of a stereo sine of amplitude `level` at 440 Hz.
std::vector<float> sine(float level, float seconds) {
    std::vector<float> out;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        const float v = level * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / kRate);
        out.push_back(v);
        out.push_back(-v);
    }
    return out;
}

float peakOf(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

TEST(Limiter, QuietSoundsKeepTheirRelativeLoudness) {
    // Below the ceiling every source is only turned down by the headroom.
    for (float level : {0.1f, 0.5f, 1.2f}) {
        Limiter limiter(kRate, 2);
        std::vector<float> s = sine(level, 0.2f);
        limiter.process(s.data(), static_cast<int>(s.size() / 2));
        EXPECT_NEAR(peakOf(s), level * Limiter::kHeadroom, 1e-3f) << level;
        EXPECT_FLOAT_EQ(limiter.gain(), 1.0f) << level;
    }
}

TEST(Limiter, APileOfLoudSoundsStaysUnderFullScaleAndTheGainComesBack) {
    Limiter limiter(kRate, 2);
    std::vector<float> s = sine(0.5f, 0.5f);
    const size_t burstStart = s.size();
    for (float v : sine(12.0f, 0.5f)) // two dozen explosions at once
        s.push_back(v);
    const size_t burstEnd = s.size();
    for (float v : sine(0.5f, 2.0f))
        s.push_back(v);
    s.push_back(NAN);
    s.push_back(INFINITY);
    limiter.process(s.data(), static_cast<int>(s.size() / 2));

    EXPECT_LE(peakOf(s), Limiter::kCeiling + 1e-6f);
    EXPECT_GT(peakOf(s, burstStart, burstEnd), 0.8f * Limiter::kCeiling) << "loud, not silenced";
    // Two seconds later the quiet sound is as loud as before the burst.
    EXPECT_NEAR(peakOf(s, s.size() - kRate / 2, s.size() - 2), 0.5f * Limiter::kHeadroom, 0.01f);
    EXPECT_EQ(s[s.size() - 2], 0.0f) << "a broken sample is dropped";
    EXPECT_EQ(s[s.size() - 1], 0.0f);
}

TEST(DesktopMix, ABusyBattleNeverReachesFullScale) {
    // The disk driver writes the mix to a file as fast as it is made.
    sdltest::TempDir dir;
    const std::string raw = dir.file("mix.raw");
    sdltest::ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    sdltest::ScopedEnv file{"SDL_DISKAUDIOFILE", raw.c_str()};
    sdltest::ScopedEnv delay{"SDL_DISKAUDIODELAY", "0"};
    eng::sdl::SdlAudio audio;
    if (!audio.hasDevice())
        GTEST_SKIP() << "no disk sound driver";

    std::mutex lock;
    std::condition_variable heard;
    bool counting = false;
    size_t counted = 0, fullScale = 0;
    float peak = 0;
    audio.setMixObserver([&](const float* samples, int count) {
        std::lock_guard<std::mutex> guard(lock);
        if (!counting)
            return;
        for (int i = 0; i < count; ++i) {
            const float v = std::fabs(samples[i]);
            peak = std::max(peak, v);
            fullScale += v >= 0.999f ? 1 : 0;
        }
        counted += static_cast<size_t>(count);
        heard.notify_all();
    });

    const std::string sounds = std::string(KORVANTA_ASSET_DIR) + "/sounds/";
    audio.setMusicVolume(1);
    audio.setEffectsVolume(1);
    audio.playMusic(sounds + "Level01.ogg", true);
    // Every channel busy with looping explosions and shots, all sounding together.
    const char* effects[] = {"Explode01.ogg", "Explode02.ogg", "Fire01.ogg", "Warning.ogg"};
    for (int i = 0; i < eng::sdl::SdlAudio::kChannels; ++i)
        ASSERT_NE(audio.playEffect(sounds + effects[i % 4], true, 1, 0, 1), 0u);
    {
        std::unique_lock<std::mutex> guard(lock);
        counting = true;
        // Two seconds of the mix; the wait only guards against a stalled driver.
        const size_t wanted = 2 * 44100 * 2;
        ASSERT_TRUE(
            heard.wait_for(guard, std::chrono::seconds(60), [&] { return counted >= wanted; }));
        counting = false;
    }
    audio.setMixObserver(nullptr);
    audio.shutdown();
    EXPECT_EQ(fullScale, 0u) << "samples at full scale";
    EXPECT_LE(peak, Limiter::kCeiling + 1e-4f);
    EXPECT_GT(peak, 0.5f) << "the pile-up is loud, not silenced";
}

} // namespace
