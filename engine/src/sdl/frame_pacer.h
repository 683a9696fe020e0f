#pragma once
// Frame pacing without vsync: frames start on a fixed grid of the frame
// interval, on the steady clock, so shown frames stay evenly spaced however
// long each one took to draw.

namespace eng::sdl {

class FramePacer {
public:
    /// `step` seconds per frame.
    explicit FramePacer(double step) : m_step(step) {}
    /// The steady clock, in seconds.
    static double now();
    /// The grid starts one step after `now` (seconds of the steady clock);
    /// also after the app comes back from the background.
    void restart(double now);
    void setStep(double step) { m_step = step; }
    /// When the next frame is due.
    double wakeTime() const { return m_next; }
    /// Called on waking at `now`: the game time to run this frame, a whole
    /// number of steps (one when on time, more when frames were missed), and
    /// the grid moves on by as much. After a stall of more than a few frames
    /// the grid starts again from `now`: the stall is not game time.
    double frameDue(double now);
    /// Sleeps until the next frame is due (wakes within a fraction of a
    /// millisecond of it); at once when it is already due.
    void waitUntilDue() const;
    /// waitUntilDue, then frameDue at the waking time.
    double waitForFrame();

private:
    double m_step;
    double m_next = 0;
};

} // namespace eng::sdl
