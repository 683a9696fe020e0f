#include "engine/application.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

Platform* g_currentPlatform = nullptr;

// Rounding of the accumulated time must not lose a step: sixty frames of
// 1/60 s are one second even when the sum comes out a hair short.
constexpr double kStepEpsilon = 1e-6;

} // namespace

Platform::Platform() {
    g_currentPlatform = this;
}

Platform::~Platform() {
    if (g_currentPlatform == this)
        g_currentPlatform = nullptr;
}

Platform* Platform::current() {
    return g_currentPlatform;
}

int FrameClock::advance(double realSeconds) {
    // A clock running backwards or a broken reading adds nothing.
    if (!(realSeconds > 0) || !(m_step > 0))
        return 0;
    m_accumulated += realSeconds;
    double steps = std::floor(m_accumulated / m_step + kStepEpsilon);
    if (steps > m_maxSteps) {
        // A stall (debugger, window drag, slow disk) is dropped rather than
        // replayed: the game slows down instead of jumping ahead.
        m_accumulated = 0;
        return m_maxSteps;
    }
    m_accumulated = std::max(0.0, m_accumulated - steps * m_step);
    return static_cast<int>(steps);
}

} // namespace eng
