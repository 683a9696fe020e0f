#pragma once
// The application shell: the game's application object, the platform that
// runs it (headless or desktop), and the fixed-step frame clock.

#include "engine/geometry.h"

#include <string>

namespace eng {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

/// The game derives from this; the platform calls the hooks.
class Application {
public:
    virtual ~Application() = default;
    /// Before the drawing surface exists.
    virtual void setSurfaceAttributes(SurfaceAttributes&) {}
    /// Launching has finished: set up the view and run the first scene.
    /// False ends the program.
    virtual bool onLaunched() = 0;
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}
};

/// A backend: opens (or pretends to open) the view and runs the main loop.
class Platform {
public:
    /// Stops being the current platform.
    virtual ~Platform();
    /// The platform the running program uses; null before one is made.
    static Platform* current();
    virtual bool hasView() const = 0;
    /// A window of `rect`'s size (pixels x zoom) titled `title`.
    virtual bool createView(const std::string& title, Rect rect, float zoom) = 0;
    /// Calls the application's hooks and loops until the director ends.
    /// Returns the process exit code.
    virtual int run(Application& app) = 0;

protected:
    Platform();
};

/// Turns real elapsed time into fixed logic steps: at most `maxSteps` per
/// call, and a longer stall is dropped rather than replayed.
class FrameClock {
public:
    explicit FrameClock(double step = 1.0 / 60.0, int maxSteps = 4)
        : m_step(step), m_maxSteps(maxSteps) {}
    /// Adds `realSeconds` and returns how many steps to run now.
    int advance(double realSeconds);
    /// Forgets the time gathered so far (after the app comes back, or a stall).
    void reset() { m_accumulated = 0; }
    double step() const { return m_step; }
    void setStep(double s) { m_step = s; }

private:
    double m_step;
    int m_maxSteps;
    double m_accumulated = 0;
};

} // namespace eng
