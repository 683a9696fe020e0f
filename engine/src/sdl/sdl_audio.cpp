/*
 * Plays music and effects through SDL2_mixer and passes the finished mix through a limiter. The
 * constructor sets m_open only once the mixer is running, and playback calls return early without
 * it or after shutdown(). music() and chunk() load a file on first use and keep it in a map that
 * owns it; playback borrows the pointer. playEffect() hands out ids made from a channel and its
 * generation, which channelOf() takes apart again. postMix() runs on the sound thread, so the
 * limiter is set up before the hook is installed and the observer is guarded by a mutex.
 */
#include "sdl/sdl_audio.h"

#include "engine/files.h"
#include "engine/log.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

namespace eng::sdl {

namespace {

// ALSA writes lines of its own to the terminal for every device it fails to
// open (nine when there is no sound card at all); the game says it once.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

float clampedVolume(float v, float previous) {
    // std::clamp would let NaN through, and rounding it to a mixer volume has no defined result,
    // so the last good value stays.
    if (std::isnan(v))
        return previous;
    return std::clamp(v, 0.0f, 1.0f);
}

int mixerVolume(float v) {
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

} // namespace

SdlAudio::SdlAudio() {
    // SDL loads the same ALSA library, so it reports through this handler too.
    snd_lib_error_set_handler(&quietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); playing silently", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    // Mixed in floats, which do not saturate, so the limiter at the end sees
    // the true sum and brings its peaks under full scale.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        log("audio: the sound device cannot be opened (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on other values than those asked for, so the real ones are read back.
    // Without float samples the hook is not installed, and then the observer is not called either.
    if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_F32SYS) {
        m_limiter = std::make_unique<Limiter>(rate, channels);
        // postMix() divides by this, so it must not be 0.
        m_mixChannels = std::max(1, channels);
        // Installed last: from here on the sound thread may read the limiter and the channel
        // count.
        Mix_SetPostMix(&SdlAudio::postMix, this);
    } else {
        log("audio: the mixer runs without its limiter (format %#x)", format);
    }
    m_open = true;
}

void SdlAudio::postMix(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    // With stereo floats, 8192 bytes are 2048 samples, passed to the limiter as 1024 frames.
    const int count = bytes / static_cast<int>(sizeof(float));
    if (audio->m_limiter)
        audio->m_limiter->process(samples, count / audio->m_mixChannels);
    // Held during the call, so once setMixObserver() returns, the old observer is no longer
    // running. An observer must not call setMixObserver() itself, as it would lock the same mutex
    // twice.
    std::lock_guard<std::mutex> lock(audio->m_observerLock);
    if (audio->m_observer)
        audio->m_observer(samples, count);
}

void SdlAudio::setMixObserver(MixObserver observer) {
    std::lock_guard<std::mutex> lock(m_observerLock);
    m_observer = std::move(observer);
}

SdlAudio::~SdlAudio() {
    shutdown();
}

void SdlAudio::shutdown() {
    if (m_shutDown)
        return;
    m_shutDown = true;
    if (m_open) {
        // Playback and the hook stop first, so that nothing is still using the sounds freed below.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
    }
    for (auto& [path, chunk] : m_chunks) {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
    for (auto& [path, music] : m_music) {
        if (music)
            Mix_FreeMusic(music);
    }
    m_chunks.clear();
    m_music.clear();
    m_currentMusic.clear();
    if (m_open) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_open = false;
    }
}

// m_open stays true, so calls still reach the mixer and shutdown() still closes it.
void SdlAudio::deviceLost() {
    if (!m_open || m_shutDown)
        return;
    // The mixer keeps running on a dead device and simply makes no sound.
    log("audio: the sound device went away; playing silently");
}

Mix_Music* SdlAudio::music(const std::string& path) {
    auto it = m_music.find(path);
    if (it != m_music.end())
        return it->second;
    const std::string full = FileUtils::get().fullPath(path);
    Mix_Music* music = Mix_LoadMUS(full.c_str());
    if (!music)
        logOnce("audio: music %s cannot be loaded (%s)", full.c_str(), Mix_GetError());
    m_music.emplace(path, music);
    return music;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it != m_chunks.end())
        return it->second;
    const std::string full = FileUtils::get().fullPath(path);
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk)
        logOnce("audio: effect %s cannot be loaded (%s)", full.c_str(), Mix_GetError());
    m_chunks.emplace(path, chunk);
    return chunk;
}

void SdlAudio::preloadMusic(const std::string& path) {
    if (m_open && !m_shutDown)
        music(path);
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!m_open || m_shutDown)
        return;
    Mix_Music* m = music(path);
    if (!m)
        return;
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
    // The mixer plays a piece once for 1 and forever for -1.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        log("audio: music %s cannot be played (%s)", path.c_str(), Mix_GetError());
        return;
    }
    // Recorded only after a successful start, so stopMusic(true) releases the piece that last
    // played. Earlier pieces stay loaded.
    m_currentMusic = path;
    m_musicPaused = false;
}

void SdlAudio::stopMusic(bool release) {
    if (!m_open || m_shutDown)
        return;
    Mix_HaltMusic();
    m_musicPaused = false;
    // A plain stop keeps the name, so a later stopMusic(true) can still free the piece; playing it
    // again then loads it afresh.
    if (release && !m_currentMusic.empty()) {
        auto it = m_music.find(m_currentMusic);
        if (it != m_music.end()) {
            if (it->second)
                Mix_FreeMusic(it->second);
            m_music.erase(it);
        }
        m_currentMusic.clear();
    }
}

void SdlAudio::pauseMusic() {
    if (!m_open || m_shutDown || !Mix_PlayingMusic())
        return;
    Mix_PauseMusic();
    m_musicPaused = true;
}

void SdlAudio::resumeMusic() {
    if (!m_open || m_shutDown || !m_musicPaused)
        return;
    Mix_ResumeMusic();
    m_musicPaused = false;
}

bool SdlAudio::isMusicPlaying() const {
    if (!m_open || m_shutDown)
        return false;
    // Mix_PlayingMusic() also counts a paused piece, hence the second test.
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudio::preloadEffect(const std::string& path) {
    if (m_open && !m_shutDown)
        chunk(path);
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float pitch, float pan,
                              float gain) {
    (void)pitch; // the mixer cannot change speed
    if (!m_open || m_shutDown)
        return 0;
    Mix_Chunk* c = chunk(path);
    if (!c)
        return 0;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels)
        return 0; // every channel busy: this shot goes unheard
    m_gain[channel] = clampedVolume(gain, 1.0f);
    // Set after the start because the channel is known only then; a reused one still has the
    // volume of its last sound.
    applyChannelVolume(channel);
    // Pan -1..1 turns the far side down; the middle leaves both sides full
    // (and takes the panning effect off the reused channel).
    const float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    // A pan of 0.5 gives left 128 and right 255.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    // Generations wrap well before the id would, so an id is never 0.
    constexpr unsigned kLastGeneration = (~0u - kChannels) / kChannels;
    unsigned& generation = m_generation[channel];
    // Channel 3 in its first generation gives 1 * 24 + 3 + 1 = 28, and channelOf(28) gets back 27
    // % 24 = 3 and 27 / 24 = 1.
    generation = generation >= kLastGeneration ? 1 : generation + 1;
    return generation * kChannels + static_cast<unsigned>(channel) + 1;
}

int SdlAudio::channelOf(unsigned id) const {
    if (id == 0)
        return -1;
    const int channel = static_cast<int>((id - 1) % kChannels);
    const unsigned generation = (id - 1) / kChannels;
    if (m_generation[channel] != generation)
        return -1;
    return channel;
}

bool SdlAudio::isEffectPlaying(unsigned id) const {
    if (!m_open || m_shutDown)
        return false;
    const int channel = channelOf(id);
    // An id still matches after its sound has run out, until the channel is used again, so the
    // mixer is asked as well.
    return channel >= 0 && Mix_Playing(channel);
}

void SdlAudio::stopEffect(unsigned id) {
    if (!m_open || m_shutDown)
        return;
    const int channel = channelOf(id);
    if (channel >= 0)
        Mix_HaltChannel(channel);
}

void SdlAudio::stopAllEffects() {
    if (m_open && !m_shutDown)
        Mix_HaltChannel(-1);
}

void SdlAudio::applyChannelVolume(int channel) {
    // A gain of 0.5 with effects at 0.8 gives 0.4 * 128 = 51.2, so 51.
    Mix_Volume(channel, mixerVolume(m_gain[channel] * m_effectsVolume));
}

void SdlAudio::setMusicVolume(float v) {
    m_musicVolume = clampedVolume(v, m_musicVolume);
    if (m_open && !m_shutDown)
        Mix_VolumeMusic(mixerVolume(m_musicVolume));
}

void SdlAudio::setEffectsVolume(float v) {
    m_effectsVolume = clampedVolume(v, m_effectsVolume);
    if (!m_open || m_shutDown)
        return;
    // Effects already sounding follow the slider at once.
    for (int channel = 0; channel < kChannels; ++channel)
        applyChannelVolume(channel);
}

} // namespace eng::sdl
