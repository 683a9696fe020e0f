// Desktop sound through SDL2_mixer, on SDL's dummy sound device: effects by
// id, music, volumes, and silence (never a crash) without a device or after
// shut-down.

#include "engine/captured_log.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/sdl/sdl_test_files.h"
#include "engine/src/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using eng::sdl::SdlAudio;

// Drives SdlAudio through SDL's dummy driver, so sounds start, pause and stop with no hardware.
// The fixture writes a one-second tone into a temporary folder and then opens the audio, skipping
// the test when no device comes up. Its tests follow a sound through the id that playEffect
// returns, where 0 means nothing plays. The two tests outside the fixture pick other drivers and
// look at what is logged or written to stderr.
class DesktopAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // The tone has to exist before a test plays it. Tests that need it to go on sounding ask
        // for it looped, so that one second of data cannot run out between two checks.
        ASSERT_TRUE(sdltest::writeWav(tone, 1.0));
        audio = std::make_unique<SdlAudio>();
        if (!audio->hasDevice())
            GTEST_SKIP() << "no sound device, not even SDL's dummy one";
    }
    // Declared before audio, so the variable is set when SetUp opens the device and outlives the
    // SdlAudio, members being destroyed in reverse order.
    sdltest::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    sdltest::TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::string tone = dir.file("tone.wav");
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(DesktopAudio, EffectsStopByTheirOwnIdOnly) {
    unsigned first = audio->playEffect(tone, true, 1, 0, 1);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(first));
    audio->stopEffect(first);
    EXPECT_FALSE(audio->isEffectPlaying(first));

    // The next sound may well take the freed channel; the old id must not stop it.
    unsigned second = audio->playEffect(tone, true, 1, -0.5f, 0.5f);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    // A stale id: were ids plain channel numbers, this would silence the second sound if it had
    // taken the freed channel.
    audio->stopEffect(first);
    EXPECT_TRUE(audio->isEffectPlaying(second));

    unsigned third = audio->playEffect(tone, true, 2.0f, 1.0f, 1);
    EXPECT_TRUE(audio->isEffectPlaying(third));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(second));
    EXPECT_FALSE(audio->isEffectPlaying(third));
    audio->stopEffect(0); // "nothing plays": ignored
}

TEST_F(DesktopAudio, MoreEffectsThanChannelsAreDroppedNotCrashed) {
    std::vector<unsigned> ids;
    // Looped sounds never finish by themselves, so no channel comes free during the loop and the
    // last four requests must get 0.
    for (int i = 0; i < SdlAudio::kChannels + 4; ++i)
        ids.push_back(audio->playEffect(tone, true, 1, 0, 1));
    for (int i = 0; i < SdlAudio::kChannels; ++i)
        EXPECT_NE(ids[i], 0u);
    for (int i = SdlAudio::kChannels; i < SdlAudio::kChannels + 4; ++i)
        EXPECT_EQ(ids[i], 0u) << "every channel busy";
    audio->stopAllEffects();
}

TEST_F(DesktopAudio, MissingSoundFilesAreLoggedOnceAndStaySilent) {
    // Capturing starts after SetUp, so lines logged while opening the device are not counted.
    test::CapturedLog log;
    const std::string missing = dir.file("missing.ogg");
    EXPECT_EQ(audio->playEffect(missing, false, 1, 0, 1), 0u);
    EXPECT_EQ(audio->playEffect(missing, false, 1, 0, 1), 0u);
    audio->preloadEffect(missing);
    EXPECT_EQ(log.lines().size(), 1u);
    audio->playMusic(missing, true);
    audio->playMusic(missing, true);
    EXPECT_FALSE(audio->isMusicPlaying());
    // Two failed music starts add one line to the one from the effects: music reports a missing
    // file once too, even when the effects have already reported the same path.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(DesktopAudio, MusicPlaysPausesResumesAndStops) {
    audio->preloadMusic(tone);
    audio->playMusic(tone, true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic(); // nothing paused: stays stopped
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->playMusic(tone, false); // released data is loaded again
    EXPECT_TRUE(audio->isMusicPlaying());
}

// The rows run in order on one object, since a NaN row expects the value left by the row before: 3
// is clamped to 1 and NaN keeps 1, then 0.5 is set and NaN keeps 0.5.
TEST_F(DesktopAudio, VolumesAreClampedAndNaNIsIgnored) {
    struct Case {
        float set, want;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {3, 1}, {NAN, 1}, {0.5f, 0.5f}, {NAN, 0.5f}};
    for (const Case& c : cases) {
        audio->setMusicVolume(c.set);
        audio->setEffectsVolume(c.set);
        EXPECT_EQ(audio->getMusicVolume(), c.want) << c.set;
        EXPECT_EQ(audio->getEffectsVolume(), c.want) << c.set;
    }
}

TEST_F(DesktopAudio, EveryCallIsSilentAfterShutdown) {
    audio->playMusic(tone, true);
    unsigned id = audio->playEffect(tone, true, 1, 0, 1);
    audio->shutdown();
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_FALSE(audio->isEffectPlaying(id));
    EXPECT_EQ(audio->playEffect(tone, false, 1, 0, 1), 0u);
    audio->preloadMusic(tone);
    audio->preloadEffect(tone);
    audio->playMusic(tone, false);
    audio->pauseMusic();
    audio->resumeMusic();
    audio->stopMusic(true);
    audio->stopEffect(id);
    audio->stopAllEffects();
    audio->setMusicVolume(0.5f);
    // Volumes are still stored without a device, so settings read back correctly.
    EXPECT_EQ(audio->getMusicVolume(), 0.5f);
    audio->deviceLost();
    audio->shutdown();
    EXPECT_FALSE(audio->isMusicPlaying());
}

TEST(DesktopAudioWithoutDevice, IsSilentWithOneLogLine) {
    sdltest::ScopedEnv driver{"SDL_AUDIODRIVER", "no-such-sound-driver"};
    sdltest::TempDir dir;
    const std::string tone = dir.file("tone.wav");
    ASSERT_TRUE(sdltest::writeWav(tone, 0.2));
    test::CapturedLog log;
    SdlAudio audio;
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(log.lines().size(), 1u);
    audio.preloadMusic(tone);
    audio.playMusic(tone, true);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.playEffect(tone, true, 1, 0, 1), 0u);
    audio.setEffectsVolume(0.3f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.3f);
    audio.shutdown();
    // Still the single line from the constructor: preloading and playing without a device add
    // none.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(DesktopAudioWithoutDevice, TheSoundLibraryAddsNoLinesOfItsOwn) {
    // ALSA is asked for a card this machine may not have; whatever it finds,
    // the terminal gets the game's line at most, nothing from ALSA itself.
    sdltest::ScopedEnv driver{"SDL_AUDIODRIVER", "alsa"};
    sdltest::ScopedEnv card{"AUDIODEV", "hw:97"};
    sdltest::TempDir dir;
    const std::string errors = dir.file("stderr.txt");
    // Flushed before descriptor 2 is redirected, or text already buffered would end up in the file
    // and be taken for the sound library's.
    std::fflush(stderr);
    // Redirecting the descriptor also catches what a C library prints by itself; this copy is what
    // puts the real stderr back.
    const int saved = ::dup(2);
    const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    {
        test::CapturedLog log;
        SdlAudio audio;
        audio.shutdown();
        EXPECT_LE(log.lines().size(), 1u);
    }
    // Flushed again while descriptor 2 still points at the file, so buffered output is counted.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    std::ifstream in(errors);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}

} // namespace
