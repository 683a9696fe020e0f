// Telling a present that waits for the display from one that returns at
// once, from how long the first frames took. Times are given, never slept.

#include "engine/src/sdl/vsync_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double PERIOD = 1.0 / 60.0;

TEST(VsyncCheck, JudgesByTheTypicalFrameOnceEnoughWereSeen) {
    struct Case {
        const char* what;
        std::vector<double> busy; // repeated to fill the frames judged
        bool waits;
    } cases[] = {
        {"a real wait fills each frame", {0.0166, 0.0167, 0.0165}, true},
        {"a real wait with a missed refresh now and then", {0.0167, 0.0167, 0.0333}, true},
        {"no wait: frames end when drawn", {0.002, 0.0025, 0.003}, false},
        {"no wait, a few slow frames", {0.002, 0.002, 0.002, 0.02}, false},
        {"frames too slow to tell: left alone", {0.012, 0.013}, true},
    };
    for (const Case& c : cases) {
        eng::sdl::VsyncCheck check(PERIOD, 12);
        for (int i = 0; i < 11; ++i)
            check.addFrame(c.busy[static_cast<size_t>(i) % c.busy.size()]);
        EXPECT_FALSE(check.decided()) << c.what;
        EXPECT_TRUE(check.waits()) << c.what << ": trusted until decided";
        check.addFrame(c.busy[11 % c.busy.size()]);
        EXPECT_TRUE(check.decided()) << c.what;
        EXPECT_EQ(check.waits(), c.waits) << c.what;
        check.addFrame(0.0); // later frames change nothing
        EXPECT_EQ(check.waits(), c.waits) << c.what;
    }
}

} // namespace
