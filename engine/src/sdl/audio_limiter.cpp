#include "sdl/audio_limiter.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

Limiter::Limiter(int sampleRate, int channels)
    : m_channels(std::max(1, channels)),
      m_release(1.0f -
                std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))) {
}

void Limiter::process(float* samples, int frames) {
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<long>(f) * m_channels;
        float peak = 0;
        for (int c = 0; c < m_channels; ++c)
            peak = std::max(peak, std::fabs(frame[c]));
        peak *= kHeadroom;
        // The gain drops at once to what this frame needs (no overshoot), and
        // recovers smoothly, never above what the frame allows.
        const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
        if (allowed < m_gain)
            m_gain = allowed;
        else
            m_gain = std::min(allowed, m_gain + (1.0f - m_gain) * m_release);
        const float scale = kHeadroom * m_gain;
        for (int c = 0; c < m_channels; ++c)
            frame[c] = std::isfinite(frame[c]) ? frame[c] * scale : 0.0f;
    }
}

} // namespace eng::sdl
