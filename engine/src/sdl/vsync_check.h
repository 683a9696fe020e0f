#pragma once
// Whether presenting really waits for the display. A driver may report
// vsync and not wait (or a compositor may drop the wait); the window then
// runs unpaced. Over its first frames the main loop tells how long each took
// from its start to the end of its present: with a real wait that is about
// the display's period however little there was to draw.

#include <vector>

namespace eng::sdl {

class VsyncCheck {
public:
    /// `period`: seconds between the display's refreshes; `frames` to judge by.
    explicit VsyncCheck(double period, int frames = 60) : m_period(period), m_frames(frames) {}
    /// One frame: seconds from its start to the end of its present.
    void addFrame(double busySeconds);
    /// Whether enough frames were seen to judge.
    bool decided() const { return static_cast<int>(m_busy.size()) >= m_frames; }
    /// Whether presenting waits for the display; true until decided.
    bool waits() const;

private:
    double m_period;
    int m_frames;
    std::vector<double> m_busy;
};

} // namespace eng::sdl
