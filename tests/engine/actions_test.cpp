// Frame timing and life cycle of actions, stepped at the game's fixed 1/60 s.

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sprite.h"

#include "engine/captured_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Action;
using eng::ActionManager;
using eng::Node;
using eng::RefPtr;
using eng::Vec2;

// Runs actions on nodes of a headless engine and compares position, rotation, frame number and
// count of running actions with values worked out by hand. SetUp puts one node into a running
// scene; a test starts actions on it, steps the engine and then reads the node. The Director's
// frame counter and the ActionManager are shared through get(), so call-backs report frames from
// the former and several tests end by checking that the latter is empty.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }

    /// Inside a call-back: the frame being stepped, counted from 1.
    static int currentFrame() { return static_cast<int>(eng::Director::get().logicFrames()) + 1; }

    /// Steps until the node has no running action; the frame on which it
    /// finished (1-based), or -1 when it still runs after `limit` frames.
    int framesUntilDone(Node* n, int limit = 600) {
        // Counts from the call, not from the start of the action, so a test that has already
        // stepped 15 of 30 frames gets 15. At least one step is made, so a node without actions
        // yields 1.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.step();
            if (n->getNumberOfRunningActions() == 0)
                return frame;
        }
        return -1;
    }

    // Lives in the base fixture, so it is destroyed after the members of derived fixtures.
    eng::HeadlessEngine engine;
    // Plain pointers: the director keeps the scene and the scene keeps the node. A test that
    // removes the node and still reads it has to hold a RefPtr of its own.
    eng::Scene* scene = nullptr;
    Node* node = nullptr;
};

// --- Timing ------------------------------------------------------------------

TEST_F(ActionsTest, MoveToEndsOnTheFrameItsDurationIsReached) {
    struct Case {
        float duration, dt;
        int lastFrame;
    };
    const float frame = 1.0f / 60;
    // The last frame is duration divided by step, 0.25 s * 60 = 15 for instance. A duration of
    // zero still takes one frame, because an action ends when it is stepped and not when it is
    // started.
    const Case cases[] = {
        {1.0f, frame, 60},
        {0.5f, frame, 30},
        {0.25f, frame, 15},
        {2.0f, frame, 120},
        {0.0f, frame, 1},
        // Three float steps of 0.1 s fall a hair short of a float 0.3 s.
        {0.3f, 0.1f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.duration << " s in steps of " << c.dt);
        // MoveTo has an absolute target, so without this reset each later case would start at
        // (120, 60) and have no way to go.
        node->setPosition(0, 0);
        node->runAction(eng::MoveTo::create(c.duration, {120, 60}));
        const int before = c.lastFrame - 1;
        for (int i = 0; i < before; ++i)
            eng::Director::get().stepFrame(c.dt);
        // With a zero duration there is no frame before the last one and so nothing to check
        // half-way.
        if (before > 0) {
            EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "ended a frame early";
            // One frame before the end of the 0.5 s case the node stands at 120 * 29 / 30 = 116.
            EXPECT_NEAR(node->getPositionX(), 120.0f * before / c.lastFrame, 0.01f);
        }
        eng::Director::get().stepFrame(c.dt);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // Compared exactly: the last step must land on the target itself, without the rounding
        // that the check above allows for.
        EXPECT_EQ(node->getPosition(), Vec2(120, 60));
    }
    EXPECT_EQ(ActionManager::get().size(), 0u);
}

TEST_F(ActionsTest, SequenceHandsLeftOverTimeOnInTheSameFrame) {
    // The delay ends half-way through frame 2; both call-backs run in frame 2
    // and the move already gets the other half frame.
    std::vector<int> calls;
    auto frameNow = [&] {
        calls.push_back(currentFrame());
    };
    // Two frames are 0.0333 s, which leaves 0.0083 s after the delay. At 60 units a second that
    // moves the node by 0.5; a sequence that dropped the remainder would leave it at 0.
    node->runAction(eng::Sequence::create(
        {eng::Delay::create(0.025f), eng::CallFunc::create(frameNow),
         eng::CallFunc::create(frameNow), eng::MoveBy::create(1.0f, {0, 60})}));
    engine.step();
    EXPECT_TRUE(calls.empty());
    engine.step();
    EXPECT_EQ(calls, (std::vector<int>{2, 2}));
    EXPECT_NEAR(node->getPositionY(), 0.5f, 1e-3f);
}

TEST_F(ActionsTest, SequenceOfHalvesEndsLikeOneWholeSecond) {
    bool called = false;
    // Each half takes 30 frames and the call-back takes no time, so it has to run within frame 60.
    // A frame lost at either hand-over would make the total 61 or more.
    node->runAction(eng::Sequence::create({eng::MoveBy::create(0.5f, {30, 0}),
                                           eng::MoveBy::create(0.5f, {0, 30}),
                                           eng::CallFunc::create([&] { called = true; })}));
    EXPECT_EQ(framesUntilDone(node), 60);
    EXPECT_TRUE(called);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-4f);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestAction) {
    int calledOn = 0;
    node->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::MoveBy::create(0.5f, {30, 0}), eng::RotateBy::create(1.0f, 90)}),
         eng::CallFunc::create([&] { calledOn = currentFrame(); })}));
    // After 0.5 s the move is complete and the turn half done at 45 degrees. The spawn is still
    // running, so the sequence must not have reached the call-back.
    engine.step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_NEAR(node->getRotation(), 45, 0.01f);
    EXPECT_EQ(calledOn, 0);
    engine.step(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(calledOn, 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnHandsOnTheLeftOverOfItsLongestAction) {
    // Both end in frame 2; only the longer one's half frame is left over.
    node->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::Delay::create(0.025f), eng::Delay::create(0.02f)}),
         eng::MoveBy::create(1.0f, {0, 60})}));
    engine.step(2);
    EXPECT_NEAR(node->getPositionY(), 0.5f, 1e-3f);
}

TEST_F(ActionsTest, IntervalActionsReachTheirExactEndState) {
    struct Case {
        const char* name;
        // A factory and not a ready action: stepping the engine drains the auto-release pool, so
        // actions made for the whole table up front would be gone before their case came up.
        std::function<Action*()> make;
        std::function<void(const Node&)> check;
    };
    const Case cases[] = {
        {"MoveBy",
         [] {
             return eng::MoveBy::create(0.5f, {-30, 12});
         },
         [](const Node& n) {
             // From the start at (100, 50): 100 - 30 = 70 and 50 + 12 = 62.
             EXPECT_EQ(n.getPosition(), Vec2(70, 62));
         }},
        {"RotateBy", [] { return eng::RotateBy::create(0.5f, -450); },
         [](const Node& n) {
             // 10 - 450 = -440: the angle is not brought back into a single turn.
             EXPECT_FLOAT_EQ(n.getRotation(), -440);
         }},
        {"ScaleTo", [] { return eng::ScaleTo::create(0.5f, 2, 0.25f); },
         [](const Node& n) {
             EXPECT_EQ(n.getScaleX(), 2);
             EXPECT_EQ(n.getScaleY(), 0.25f);
         }},
        {"SkewTo", [] { return eng::SkewTo::create(0.5f, -30, 10); },
         [](const Node& n) {
             EXPECT_EQ(n.getSkewX(), -30);
             EXPECT_EQ(n.getSkewY(), 10);
         }},
        // The colour is clamped to 0..255 on every channel.
        {"TintBy", [] { return eng::TintBy::create(0.5f, 100, -150, 20); },
         [](const Node& n) {
             // From (200, 100, 0): 300 is cut to 255, -50 is raised to 0, and 20 stays as it is.
             EXPECT_EQ(n.getColor(), (eng::Color3{255, 0, 20}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each case keeps the scale, skew or colour left by one action out of the
        // next check.
        Node* n = Node::create();
        scene->addChild(n);
        n->setPosition(100, 50);
        n->setRotation(10);
        n->setColor({200, 100, 0});
        n->runAction(c.make());
        EXPECT_EQ(framesUntilDone(n), 30);
        c.check(*n);
    }
}

TEST_F(ActionsTest, TintByChangesTheColourGradually) {
    node->setColor({200, 100, 0});
    node->runAction(eng::TintBy::create(0.5f, 100, -150, 20));
    // Half-way red is 200 + 50 = 250 and green is 100 - 75 = 25. Clamping the end colour first and
    // blending towards it would give about 227 and 50, so the clamp has to apply to the current
    // value.
    engine.step(15);
    eng::Color3 c = node->getColor();
    EXPECT_EQ(c.r, 250);
    EXPECT_EQ(c.g, 25);
    EXPECT_EQ(c.b, 10);
}

// --- Rotation ------------------------------------------------------------------

TEST_F(ActionsTest, RotateToTurnsTheShorterWayAndKeepsTheSignOfAHalfTurn) {
    struct Case {
        float from, to, turn;
    };
    // The turn is the difference less whole turns: 350 to 10 gives -340, hence +20, and -90 to 200
    // gives 290, hence -70. An exact half turn goes either way equally well and keeps the sign of
    // the difference, so 190 to 10 is -180 and 10 to 190 is +180.
    const Case cases[] = {
        {350, 10, 20},    {10, 350, -20}, {0, 180, 180},   {0, -180, -180}, {170, -170, 20},
        {-170, 170, -20}, {0, 90, 90},    {90, 0, -90},    {45, 45, 0},     {0, 540, 180},
        {0, 360, 0},      {720, 10, 10},  {190, 10, -180}, {10, 190, 180},  {-90, 200, -70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        EXPECT_FLOAT_EQ(eng::RotateTo::turnBetween(c.from, c.to), c.turn);
        node->setRotation(c.from);
        node->runAction(eng::RotateTo::create(0.5f, c.to));
        engine.step(15);
        // Checking half-way proves the direction; 350 to 10 must pass 360 here and not 180.
        EXPECT_NEAR(node->getRotation(), c.from + c.turn / 2, 0.01f);
        EXPECT_EQ(framesUntilDone(node), 15);
        // The end angle is start plus turn, which may differ from the requested one by whole
        // turns: 350 to 10 ends at 370, and 720 to 10 at 730.
        EXPECT_FLOAT_EQ(node->getRotation(), c.from + c.turn);
    }
}

// --- Repeat --------------------------------------------------------------------

TEST_F(ActionsTest, RepeatForeverRestartsWithTheTimeLeftOver) {
    // Rounds of 0.025 s (one and a half frames) end in frames 2, 3, 5, 6:
    // restarting each round from zero would drift to frames 2, 4, 6.
    std::vector<int> rounds;
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::Delay::create(0.025f),
                               eng::CallFunc::create([&] { rounds.push_back(currentFrame()); })})));
    engine.step(6);
    EXPECT_EQ(rounds, (std::vector<int>{2, 3, 5, 6}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatForeverMovesOnWithoutEnding) {
    node->runAction(eng::RepeatForever::create(eng::MoveBy::create(0.5f, {30, 0})));
    // 45 frames are one and a half rounds, 30 + 15 = 45. Each round has to go on from where the
    // last one ended; a jump back to the first start would show 15.
    engine.step(45);
    EXPECT_NEAR(node->getPositionX(), 45, 1e-3f);
    engine.step(75);
    EXPECT_NEAR(node->getPositionX(), 120, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatedCallBackRunsOncePerFrame) {
    int calls = 0;
    // A call-back has no duration, so a repeat that went on while time was left would never leave
    // the step. One round per frame is the limit that prevents this.
    node->runAction(eng::RepeatForever::create(eng::CallFunc::create([&] { ++calls; })));
    engine.step(5);
    EXPECT_EQ(calls, 5);
}

// --- Blink ---------------------------------------------------------------------

TEST_F(ActionsTest, BlinkTogglesAndEndsWithTheStartingVisibility) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        node->setVisible(visible);
        // Five blinks are five changes away from the starting state and five back, ten in all, one
        // every three frames. Starting hidden as well shows that the action toggles relative to
        // the start instead of always hiding first.
        node->runAction(eng::Blink::create(0.5f, 5));
        int changes = 0;
        bool last = visible;
        for (int frame = 0; frame < 30; ++frame) {
            engine.step();
            // The comparison adds 1 when the visibility differs from that of the previous frame,
            // and 0 otherwise.
            changes += node->isVisible() != last;
            last = node->isVisible();
        }
        EXPECT_EQ(changes, 10);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->isVisible(), visible);
    }
}

TEST_F(ActionsTest, StoppedBlinkShowsTheStartingVisibility) {
    node->runAction(eng::Blink::create(1.0f, 2));
    engine.step();
    // A blink begins with its changed half, so one step is enough to hide the node and leave
    // something for the stop to undo.
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

// --- Animate -------------------------------------------------------------------

class AnimateTest : public ActionsTest {
protected:
    void SetUp() override {
        // The base has to run first, since it creates the scene the sprite is added to.
        ActionsTest::SetUp();
        // Four 16 x 16 pictures side by side fill the 64 pixel wide texture. The vector holds a
        // reference to each, so the frames outlive the drain of the auto-release pool.
        for (int i = 0; i < 4; ++i)
            frames.emplace_back(eng::SpriteFrame::create(&texture, eng::Rect(i * 16.0f, 0, 16, 16),
                                                         false, {}, {16, 16}));
        sprite = eng::Sprite::createWithSpriteFrame(frames[3].get());
        scene->addChild(sprite);
    }
    // The frames point at `texture`: end the scene before it goes.
    void TearDown() override { eng::Director::get().reset(); }

    /// Index of the frame the sprite shows (3 is the original), -1 for another.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i].get()))
                return static_cast<int>(i);
        return -1;
    }

    /// Frames 0, 1, 2 at 0.1 s each (six logic frames).
    eng::Animation* threeFrames(bool restore) {
        eng::Animation* a =
            eng::Animation::create({frames[0].get(), frames[1].get(), frames[2].get()}, 0.1f);
        a->setRestoreOriginalFrame(restore);
        return a;
    }

    // Declared before `frames`: members are destroyed in reverse order, so the vector lets go of
    // its frames before the texture they point at.
    eng::Texture texture{"atlas.png", 64, 16};
    std::vector<RefPtr<eng::SpriteFrame>> frames;
    eng::Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayForwardsOrBackwards) {
    struct Case {
        bool reversed, restore;
        // Index of the frame shown in each third of the run and after its end; 3 stands for the
        // original.
        int first, middle, last, atEnd;
    };
    const Case cases[] = {
        {false, false, 0, 1, 2, 2},
        {false, true, 0, 1, 2, 3},
        {true, false, 2, 1, 0, 0},
        {true, true, 2, 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "reversed " << c.reversed << " restore " << c.restore);
        // A case without restore leaves its last frame on the sprite, so the original is put back
        // before the next one starts.
        sprite->setSpriteFrame(frames[3].get());
        Action* animate = eng::Animate::create(threeFrames(c.restore));
        sprite->runAction(c.reversed ? animate->reverse() : animate);
        // Frame i shows from elapsed i * 0.1 s, that is from logic frame 6 * i.
        std::vector<int> seen{shown()};
        // `seen` starts with the state right after runAction, so its index equals the number of
        // steps made. Index 0 must already show the first frame, before anything was stepped.
        for (int frame = 1; frame <= 18; ++frame) {
            engine.step();
            seen.push_back(shown());
        }
        // Indexes 0 to 5 hold the first frame, 6 to 11 the middle one, 12 to 17 the last, and 18
        // the state after the end.
        std::vector<int> expected(19, c.first);
        for (int f = 6; f < 12; ++f)
            expected[f] = c.middle;
        for (int f = 12; f < 18; ++f)
            expected[f] = c.last;
        expected[18] = c.atEnd;
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(AnimateTest, StoppedAnimationRestoresTheOriginalFrame) {
    sprite->runAction(eng::Animate::create(threeFrames(true)));
    // Eight steps are 0.133 s, within the second frame's time, which runs from 0.1 s to 0.2 s.
    engine.step(8);
    ASSERT_EQ(shown(), 1);
    sprite->stopAllActions();
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, LoopStoppedFromItsCallBackDoesNotStartAgain) {
    sprite->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::Animate::create(threeFrames(true)),
                               eng::CallFunc::create([this] { sprite->stopAllActions(); })})));
    // The animation ends in step 18, restores frame 3 and hands over to the call-back. If the
    // repeat began another round after that, the sprite would show frame 0.
    engine.step(18);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, SpriteDestroyedWithoutCleanupMidAnimation) {
    {
        RefPtr<eng::Sprite> orphan = eng::Sprite::createWithSpriteFrame(frames[3].get());
        orphan->runAction(eng::Animate::create(threeFrames(true)));
        orphan->runAction(eng::Blink::create(1.0f, 4));
        // These steps also drain the pool, which leaves `orphan` as the sprite's owner. It is then
        // destroyed at the end of the block with two actions still under way, both of which have a
        // state to restore.
        engine.step(4);
    }
    engine.step();
    EXPECT_EQ(ActionManager::get().size(), 0u);
    // A higher count would mean that the dropped animation or its sprite still holds the original
    // frame.
    EXPECT_EQ(frames[3]->referenceCount(), 2u); // the fixture and the scene's sprite
}

TEST_F(AnimateTest, AnimationAndItsReverseLoopWithoutGaps) {
    // The fighter previews play forwards, then backwards, for ever.
    Action* forwards = eng::Animate::create(threeFrames(false));
    // The reverse is an action of its own, so both can stand in one sequence. A round lasts 18 +
    // 18 = 36 frames.
    sprite->runAction(
        eng::RepeatForever::create(eng::Sequence::create({forwards, forwards->reverse()})));
    std::vector<int> seen;
    // Samples before each group of six steps, at 0, 6, 12 and so on up to 66. Frame 2 appears
    // twice running because it ends the forward pass and begins the backward one; frame 0 does the
    // same where the loop restarts.
    for (int frame = 1; frame <= 72; frame += 6) {
        seen.push_back(shown());
        engine.step(6);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1, 2, 2, 1, 0}));
}

TEST_F(AnimateTest, AnimationOnAPlainNodeOnlyKeepsTime) {
    test::CapturedLog log;
    node->runAction(eng::Animate::create(threeFrames(true)));
    // Counted before any step, so the message comes from starting the action and not from each
    // frame.
    EXPECT_EQ(log.count("not a sprite"), 1u);
    EXPECT_EQ(framesUntilDone(node), 18);
}

// --- Stopping and clean-up -----------------------------------------------------

TEST_F(ActionsTest, StopAllActionsFromInsideACallBack) {
    node->runAction(
        eng::Sequence::create({eng::CallFunc::create([this] { node->stopAllActions(); }),
                               eng::MoveBy::create(1.0f, {60, 0})}));
    // Started second, so its turn comes after the call-back in frame 1. It has been stopped by
    // then and must not move at all.
    node->runAction(eng::RotateBy::create(1.0f, 90));
    engine.step(10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "the sequence went on after being stopped";
    EXPECT_EQ(node->getRotation(), 0) << "an action stopped before its turn was stepped";
    EXPECT_EQ(ActionManager::get().size(), 0u);
}

TEST_F(ActionsTest, StopActionFromItsOwnCallBackInsideASpawn) {
    Action* spawn = nullptr;
    // The call-back captures the variable by reference and reads it in frame 6, long after this
    // assignment. Capturing by value would copy the null it holds while the argument is being
    // built.
    spawn = node->runAction(eng::Spawn::create(
        {eng::Sequence::create({eng::Delay::create(0.1f),
                                eng::CallFunc::create([&] { node->stopAction(spawn); }),
                                eng::MoveBy::create(1.0f, {60, 0})}),
         eng::RotateBy::create(1.0f, 60)}));
    engine.step(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 0);
    // Stopped in frame 6 before the turn's step of that frame.
    EXPECT_NEAR(node->getRotation(), 5, 0.01f);
}

TEST_F(ActionsTest, ActionStartedInACallBackStepsFromTheNextFrame) {
    node->runAction(eng::CallFunc::create([this] {
        node->runAction(eng::MoveBy::create(1.0f, {60, 0}));
    }));
    engine.step();
    // The new move must not be stepped in the frame that started it; the one action counted below
    // is this move, the call-back having ended.
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    engine.step();
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4f);
}

TEST_F(ActionsTest, StepsInTheOrderOfStarting) {
    std::string order;
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(eng::CallFunc::create([&] { order += 'a'; }));
    node->runAction(eng::CallFunc::create([&] { order += 'b'; }));
    other->runAction(eng::CallFunc::create([&] { order += 'c'; }));
    engine.step();
    // The order is that of starting across all nodes. Stepping node by node would give "acb".
    EXPECT_EQ(order, "abc");
}

TEST_F(ActionsTest, StopActionByTagStopsEveryActionWithThatTag) {
    Action* move = eng::MoveBy::create(1.0f, {60, 0});
    Action* scale = eng::ScaleTo::create(1.0f, 3);
    move->setTag(7);
    scale->setTag(7);
    node->runAction(move);
    node->runAction(eng::RotateBy::create(1.0f, 60));
    node->runAction(scale);
    engine.step(30);
    // At this point the move is at 30, the scale at 1 + 2 * 0.5 = 2 and the turn at 30 degrees.
    // Only the turn goes on, to 60, while the other two keep their values.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    engine.step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(node->getScale(), 2, 1e-3f);
    EXPECT_FLOAT_EQ(node->getRotation(), 60);
}

TEST_F(ActionsTest, ActionRestartedFromItsOwnCallBackBeginsAgainNextFrame) {
    std::vector<int> calls;
    Action* loop = nullptr;
    loop = node->runAction(
        eng::Sequence::create({eng::Delay::create(0.05f), eng::CallFunc::create([&] {
                                   calls.push_back(currentFrame());
                                   // Stopping has to come first, because runAction ignores an
                                   // action that is already running. The interrupted round must
                                   // also not go on to its move, hence the check that x stays 0.
                                   node->stopAction(loop);
                                   node->runAction(loop);
                               }),
                               eng::MoveBy::create(1.0f, {60, 0})}));
    engine.step(9);
    // Each round's three frames of delay begin with the frame after the restart.
    EXPECT_EQ(calls, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, StoppingAFinishedActionDoesNothing) {
    // Game objects keep plain pointers to their running actions; by the time
    // they stop one it may have ended and been freed.
    Action* move = node->runAction(eng::MoveBy::create(0.1f, {6, 0}));
    node->runAction(eng::RotateBy::create(1.0f, 60));
    engine.step(10);
    // The move ended after six frames, so this pointer may name a freed object. It can only be
    // compared with the running actions, not read through.
    node->stopAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ANodeStopsOnlyItsOwnActions) {
    // A pointer kept from an earlier run may, once that action is freed, name
    // the same address as an action another node is running now: stopping
    // through the wrong node must leave that action alone.
    Node* other = Node::create();
    scene->addChild(other);
    Action* theirs = other->runAction(eng::MoveBy::create(1.0f, {60, 0}));
    node->runAction(eng::RotateBy::create(1.0f, 60));
    node->stopAction(theirs);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    engine.step(30);
    EXPECT_NEAR(other->getPositionX(), 30, 1e-3f);
    other->stopAction(theirs);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, AWeakHandleReadsNullOnceItsActionIsGone) {
    eng::WeakRef<Action> move = node->runAction(eng::MoveBy::create(0.1f, {6, 0}));
    eng::WeakRef<Action> spin = node->runAction(eng::RotateBy::create(1.0f, 60));
    engine.step(10);
    EXPECT_EQ(move.get(), nullptr) << "a finished action is freed with its frame";
    ASSERT_NE(spin.get(), nullptr);
    // The handle reads null here, and stopping null must leave the turn running.
    node->stopAction(move.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(spin.get());
    // The handle is read after one more step, by which time the stopped action has to be released.
    engine.step(1);
    EXPECT_EQ(spin.get(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemovalWithCleanupStopsTheActions) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        // The test's own reference keeps the child readable once its parent has let go of it.
        RefPtr<Node> child = Node::create();
        scene->addChild(child.get());
        child->runAction(eng::MoveBy::create(1.0f, {60, 0}));
        engine.step(30);
        child->removeFromParent(cleanup);
        EXPECT_EQ(child->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        engine.step(30);
        // Without cleanup the action runs on although the node has left the scene, 30 + 30 = 60.
        EXPECT_NEAR(child->getPositionX(), cleanup ? 30 : 60, 1e-3f);
    }
}

TEST_F(ActionsTest, NodeRemovingItselfInACallBackStopsItsActions) {
    // The usual end of an explosion: animation, then the node removes itself.
    RefPtr<Node> watched = node;
    // Started before the sequence, so in frame 30 it is stepped before the removal: 30 * 6 = 180
    // degrees. Started after it, it would stop at 174.
    node->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360)));
    node->runAction(eng::Sequence::create(
        {eng::Delay::create(0.5f), eng::CallFunc::create([this] { node->removeFromParent(); }),
         eng::MoveBy::create(1.0f, {60, 0})}));
    engine.step(60);
    EXPECT_EQ(watched->getParent(), nullptr);
    EXPECT_EQ(watched->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(watched->getPositionX(), 0);
    EXPECT_NEAR(watched->getRotation(), 180, 0.01f);
}

TEST_F(ActionsTest, NodeMayLoseItsLastReferenceDuringItsOwnStep) {
    RefPtr<Node> owner = Node::create();
    engine.step(); // the auto-release pool lets go; `owner` is the only reference
    ASSERT_EQ(owner->referenceCount(), 1u);
    Node* n = owner.get();
    // The call-back drops the node's last reference while the node's own action is being stepped.
    // Whatever the rest of that step still touches has to be kept alive until it is over, and `n`
    // must not be used afterwards.
    n->runAction(eng::Sequence::create(
        {eng::CallFunc::create([&] { owner.reset(); }), eng::MoveBy::create(1.0f, {60, 0})}));
    n->runAction(eng::RotateBy::create(1.0f, 60));
    engine.step(3);
    EXPECT_EQ(ActionManager::get().size(), 0u);
}

TEST_F(ActionsTest, NodeDestroyedWithoutCleanupDropsItsActions) {
    {
        RefPtr<Node> orphan = Node::create();
        // An animation may be missing altogether; the action must still start and be dropped with
        // its node.
        orphan->runAction(eng::Animate::create(nullptr));
        orphan->runAction(eng::RepeatForever::create(eng::MoveBy::create(1.0f, {1, 0})));
        engine.step();
    }
    engine.step(2);
    EXPECT_EQ(ActionManager::get().size(), 0u);
}

TEST_F(ActionsTest, CallBackHoldingTheLastReferenceIsReleasedSafely) {
    Node* n = Node::create();
    RefPtr<Node> kept = n;
    // The lambda copies the RefPtr, so the action holds the node on which it runs. After
    // kept.reset() and the first drain of the pool this copy is the last reference, and stopping
    // the action from inside the call releases lambda and node together.
    n->runAction(eng::Sequence::create(
        {eng::Delay::create(0.05f), eng::CallFunc::create([kept] { kept->stopAllActions(); })}));
    kept.reset();
    engine.step(5);
    EXPECT_EQ(ActionManager::get().size(), 0u);
}

// --- Bad input -------------------------------------------------------------------

TEST_F(ActionsTest, MissingActionsAreLoggedAndSkipped) {
    test::CapturedLog log;
    bool called = false;
    // The null entry takes no time, so the move fills 30 frames and the call-back runs in the last
    // of them.
    node->runAction(eng::Sequence::create({nullptr, eng::MoveBy::create(0.5f, {30, 0}),
                                           eng::CallFunc::create([&] { called = true; })}));
    node->runAction(eng::RepeatForever::create(nullptr));
    node->runAction(nullptr);
    // At least one message for each of the three missing actions.
    EXPECT_GE(log.lines().size(), 3u);
    engine.step(30);
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u); // the empty repeat
}

TEST_F(ActionsTest, RunningARunningActionAgainIsIgnored) {
    test::CapturedLog log;
    Action* move = node->runAction(eng::MoveBy::create(1.0f, {60, 0}));
    node->runAction(move);
    EXPECT_EQ(log.count("already running"), 1u);
    engine.step(30);
    // Added twice, the move would stand at 60 after half its time.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f) << "stepped twice per frame";
}

TEST_F(ActionsTest, ReverseOfASequenceUndoesItBackwards) {
    Action* there = eng::Sequence::create(
        {eng::MoveBy::create(0.5f, {30, 0}), eng::RotateBy::create(0.5f, 90)});
    // The reverse undoes the parts in opposite order: frames 61 to 90 turn back to 0 while x stays
    // at 30, and frames 91 to 120 move back to 0.
    node->runAction(eng::Sequence::create({there, there->reverse()}));
    engine.step(60);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    engine.step(30);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    engine.step(30);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

} // namespace
