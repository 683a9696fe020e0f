#include "sdl/frame_pacer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace eng::sdl {

namespace {

/// Frames missed in a row before the grid gives up catching up.
constexpr double MAX_BEHIND = 4;

} // namespace

double FramePacer::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FramePacer::restart(double now) {
    m_next = now + m_step;
}

double FramePacer::frameDue(double now) {
    const double late = now - m_next;
    if (late > MAX_BEHIND * m_step) {
        restart(now);
        return m_step;
    }
    // Woken early (a signal, a coarse sleep): the frame is still the due one.
    const double steps = late < 0 ? 1 : 1 + std::floor(late / m_step);
    m_next += steps * m_step;
    return steps * m_step;
}

void FramePacer::waitUntilDue() const {
    // sleep_until on the steady clock is an absolute wait: no drift from
    // rounding each frame's sleep to the millisecond.
    const auto wake = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(m_next)));
    std::this_thread::sleep_until(wake);
}

double FramePacer::waitForFrame() {
    waitUntilDue();
    return frameDue(now());
}

} // namespace eng::sdl
