// Hooks at the start of each frame: before the frame's logic, paused or not,
// and safe to add or remove from inside one.

#include "stage_fixture.h"

#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

using FrameHookTest = test::StageTest;

TEST_F(FrameHookTest, RunBeforeTheLogicOfEveryFramePausedOrNot) {
    Director& director = Director::get();
    std::vector<std::string> order;
    layer->schedule("update", [&order](float) { order.push_back("update"); });
    director.addFrameStartHook(
        [&order](uint64_t frame) { order.push_back("hook " + std::to_string(frame)); });
    engine.step(1);
    director.pause();
    engine.step(2);
    director.resume();
    engine.step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"hook 0", "update", "hook 1", "hook 2", "hook 3",
                                               "update"}));
    EXPECT_EQ(director.frames(), 4u);
    EXPECT_EQ(director.logicFrames(), 2u);
}

TEST_F(FrameHookTest, AddedAndRemovedFromInsideAHook) {
    Director& director = Director::get();
    std::vector<std::string> heard;
    int second = 0;
    int first = 0;
    first = director.addFrameStartHook([&](uint64_t frame) {
        heard.push_back("first " + std::to_string(frame));
        if (frame == 0) {
            // Added now, it runs from the next frame on.
            second = director.addFrameStartHook(
                [&](uint64_t f) { heard.push_back("second " + std::to_string(f)); });
        }
        if (frame == 1)
            director.removeFrameStartHook(first); // itself
    });
    engine.step(3);
    director.removeFrameStartHook(second);
    engine.step(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 0", "first 1", "second 1", "second 2"}));

    // A reset forgets every hook and starts the count again.
    director.addFrameStartHook([&](uint64_t) { heard.push_back("stale"); });
    director.reset();
    EXPECT_EQ(director.frames(), 0u);
    engine.step(1);
    EXPECT_EQ(heard.back(), "second 2");
}

} // namespace
