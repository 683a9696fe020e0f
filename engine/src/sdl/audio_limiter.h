#pragma once
// The last stage of the sound mix: headroom for music and effects together,
// and a peak limiter, so a busy battle never reaches full scale. Every
// source is scaled alike, so music and effects keep their relative loudness.

namespace eng::sdl {

class Limiter {
public:
    /// All sources together are first turned down by this much.
    static constexpr float kHeadroom = 0.7f;
    /// Peaks are held to this share of full scale.
    static constexpr float kCeiling = 0.9f;
    /// After a loud burst the gain comes back to 1 with this time constant.
    static constexpr float kReleaseSeconds = 0.25f;

    Limiter(int sampleRate, int channels);
    /// Scales `frames` frames of interleaved samples (full scale 1.0) in place.
    void process(float* samples, int frames);
    /// The limiter's own gain now (1 when nothing is loud), headroom aside.
    float gain() const { return m_gain; }

private:
    int m_channels;
    float m_release; ///< share of the way back to 1 made per frame
    float m_gain = 1;
};

} // namespace eng::sdl
