// Frames paced on a fixed grid: whole steps of game time, no drift, missed
// frames caught up, long stalls forgotten. Times are given, never slept.

#include "engine/src/sdl/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

constexpr double STEP = 1.0 / 60.0;

TEST(FramePacerTest, FramesStayOnTheGridWhateverTheWakingJitter) {
    eng::sdl::FramePacer pacer(STEP);
    pacer.restart(100.0);
    // Woken on time, a little late, early, then late by most of a frame.
    const double lateness[] = {0.0, 0.0004, -0.0003, 0.002, 0.9 * STEP, 0.0};
    for (int frame = 1; frame <= 6; ++frame) {
        const double due = 100.0 + frame * STEP;
        EXPECT_NEAR(pacer.wakeTime(), due, 1e-9) << "frame " << frame;
        EXPECT_NEAR(pacer.frameDue(due + lateness[frame - 1]), STEP, 1e-12) << "frame " << frame;
    }
}

TEST(FramePacerTest, MissedFramesAreRunAsStepsAndLongStallsAreDropped) {
    struct Case {
        double lateBySteps;
        double dueSteps;  // game time run on waking
        double nextSteps; // the next wake time, in steps after the missed one
    } cases[] = {
        {1.5, 2, 2},   // one frame missed: two steps, then back on the grid
        {3.2, 4, 4},   // three missed
        {10.0, 1, 11}, // a stall: one step, and the grid starts again from waking
    };
    for (const Case& c : cases) {
        eng::sdl::FramePacer pacer(STEP);
        pacer.restart(0.0);
        const double wake = STEP + c.lateBySteps * STEP;
        EXPECT_NEAR(pacer.frameDue(wake), c.dueSteps * STEP, 1e-12) << c.lateBySteps;
        EXPECT_NEAR(pacer.wakeTime(), STEP + c.nextSteps * STEP, 1e-9) << c.lateBySteps;
    }
}

} // namespace
