// The director's frame, pause, scene changes, the view, the scheduler, the
// frame clock and the headless backend.

#include "captured_log.h"
#include "stage_fixture.h"

#include "engine/actions.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/settings.h"
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

using namespace eng;

namespace {

using DirectorTest = test::StageTest;

// A layer that counts what reaches its input hooks.
class InputLayer : public Layer {
public:
    static InputLayer* create() { return createAutoreleased<InputLayer>(); }
    // The base init comes first, and its failure is passed on before any listener is registered.
    bool init() override {
        if (!Layer::init())
            return false;
        // Registration is explicit: the hooks below hear touches, tilt and keys through these
        // three calls, so a test that adds this layer needs nothing else to receive input.
        addTouchListener();
        addAccelerationListener();
        addKeyListener();
        return true;
    }
    // Returning true claims the touch, so its end is delivered here too. Moves are not overridden,
    // which leaves lastTouch at the begin point until the touch ends.
    bool onTouchBegan(const Touch& t) override {
        ++began;
        lastTouch = t.location;
        return true;
    }
    void onTouchEnded(const Touch& t) override {
        ++ended;
        lastTouch = t.location;
    }
    void onAcceleration(const Acceleration& a) override { lastTilt = a; }
    void onKeyReleased(KeyCode k) override { lastKey = k; }

    int began = 0, ended = 0;
    Vec2 lastTouch;
    Acceleration lastTilt;
    std::optional<KeyCode> lastKey;
};

TEST_F(DirectorTest, ActionsStepBeforeUpdatesWithinAFrame) {
    Node* node = Node::create();
    layer->addChild(node);
    // Sixty units over one second is one unit per frame at sixty frames a second. The update
    // therefore reads 1 and then 2; if updates ran ahead of actions it would read 0 and then 1.
    node->runAction(MoveBy::create(1, {60, 0}));
    std::vector<float> seen;
    node->schedule("update", [node, &seen](float) { seen.push_back(node->getPositionX()); });
    engine.step(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 1, 1e-4);
    EXPECT_NEAR(seen[1], 2, 1e-4);
    EXPECT_EQ(Director::get().logicFrames(), 2u);
}

TEST_F(DirectorTest, PauseStopsUpdatesAndActionsButNotInput) {
    auto* input = InputLayer::create();
    scene->addChild(input);
    Node* node = Node::create();
    layer->addChild(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    int updates = 0;
    node->schedule("update", [&updates](float) { ++updates; });

    // Pausing before the first step means every counter below must still be at its starting value
    // after ten frames.
    Director::get().pause();
    engine.step(10);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(Director::get().logicFrames(), 0u);
    // The tap is delivered at once, with no step needed between it and the checks.
    engine.tap({100, 200});
    EXPECT_EQ(input->began, 1);
    EXPECT_EQ(input->ended, 1);

    Director::get().resume();
    // Paused time is not made up: one frame after resuming, the node stands at 1, not at the 11
    // that ten replayed frames would give.
    engine.step(1);
    EXPECT_EQ(updates, 1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

TEST_F(DirectorTest, HeadlessInputReachesLayerHooksInDesignCoordinates) {
    auto* input = InputLayer::create();
    scene->addChild(input);
    // Thirty frames at 1/60 s put the game clock at 0.5 s, which is the timestamp the tilt must
    // carry further down.
    engine.step(30);
    engine.touchBegan({10, 20});
    engine.touchMoved({30, 40});
    engine.touchEnded({50, 60});
    EXPECT_EQ(input->began, 1);
    EXPECT_EQ(input->ended, 1);
    EXPECT_EQ(input->lastTouch, Vec2(50, 60));
    engine.tilt(0.5, -0.25, 1);
    EXPECT_EQ(input->lastTilt.x, 0.5);
    EXPECT_EQ(input->lastTilt.y, -0.25);
    EXPECT_NEAR(input->lastTilt.timestamp, 0.5, 1e-9) << "game time, 30 frames in";
    engine.key(KeyCode::Back);
    EXPECT_EQ(input->lastKey, KeyCode::Back);
}

// A renderer that keeps what it is handed.
class CountingRenderer : public Renderer {
public:
    Texture* loadTexture(const std::string&) override { return nullptr; }
    void destroyTexture(Texture*) override {}
    void render(const RenderQueue& queue) override {
        ++frames;
        // Overwritten on each render rather than summed, so it holds the last frame's count: two
        // nodes give 2 even after two frames.
        quads = queue.quads().size();
    }
    int frames = 0;
    size_t quads = 0;
};

// Draws one quad, so a frame's content can be counted.
class QuadNode : public Node {
public:
    static QuadNode* create() { return createAutoreleased<QuadNode>(); }

protected:
    // Pushes exactly one quad per visit, so the queue's size equals the number of these nodes
    // drawn. Only one corner is filled in because the tests count quads and do not look at their
    // shape.
    void draw(RenderQueue& queue, const Affine& toWorld) const override {
        Quad q;
        q.pos[0] = toWorld.apply({0, 0});
        queue.push(q);
    }
};

TEST_F(DirectorTest, DrawsWhileAnimatingEvenWhenPaused) {
    CountingRenderer renderer;
    Director& director = Director::get();
    director.setRenderer(&renderer);
    layer->addChild(QuadNode::create());
    layer->addChild(QuadNode::create());

    engine.step(2);
    EXPECT_EQ(renderer.frames, 2);
    EXPECT_EQ(renderer.quads, 2u);
    director.pause();
    engine.step(1);
    EXPECT_EQ(renderer.frames, 3);

    director.resume();
    director.stopAnimation();
    // With animation stopped, three steps add no render but do add three logic frames. The paused
    // step did the reverse, so the logic count is 2 + 0 + 3 = 5.
    engine.step(3);
    EXPECT_EQ(renderer.frames, 3);
    EXPECT_EQ(director.logicFrames(), 5u) << "logic goes on in the background";
    director.startAnimation();
    engine.step(1);
    EXPECT_EQ(renderer.frames, 4);
    // The renderer lives on this function's stack while the fixture's engine outlives the test
    // body, so the director has to let go of it here.
    director.setRenderer(nullptr);
}

TEST_F(DirectorTest, ReplacedSceneTakesOverAfterTheFrame) {
    Scene* next = Scene::create();
    Node* newcomer = Node::create();
    next->addChild(newcomer);
    int newcomerUpdates = 0;
    // Scheduling works on a node whose scene is not running yet. The entry is live at once, which
    // is why it can fire in the very frame that ends with the scene change.
    newcomer->schedule("update", [&newcomerUpdates](float) { ++newcomerUpdates; });

    // This only queues the change. The old scene stays current, and its layer keeps running, until
    // the next frame has finished.
    Director::get().replaceScene(next);
    EXPECT_EQ(Director::get().getRunningScene(), scene);
    EXPECT_TRUE(layer->isRunning());
    engine.step(1);
    EXPECT_EQ(Director::get().getRunningScene(), next);
    EXPECT_TRUE(newcomer->isRunning());
    // Scheduled before the change, so the update already ran in that frame.
    EXPECT_EQ(newcomerUpdates, 1);

    // runWithScene on a running director is a replacement too.
    Scene* third = Scene::create();
    Director::get().runWithScene(third);
    EXPECT_EQ(Director::get().getRunningScene(), next);
    engine.step(1);
    EXPECT_EQ(Director::get().getRunningScene(), third);
    // The third scene schedules nothing, so a count of zero shows that the outgoing scene's
    // cleanup also removed the newcomer's update.
    EXPECT_EQ(Scheduler::get().size(), 0u);
}

TEST(DirectorResetTest, ClearsSceneQueuesCachesAndFlags) {
    HeadlessEngine engine;
    Director& director = Director::get();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    node->schedule("update", [](float) {});
    // Declared after the engine and so destroyed before it. The reset below empties the frame
    // cache while this texture is still alive.
    Texture texture("unused.png", 4, 4);
    SpriteFrameCache::get().addFrame("f", SpriteFrame::createWithTexture(&texture));
    director.pause();
    director.stopAnimation();
    director.end();
    director.setAnimationInterval(0.1);
    director.setDesignResolution({320, 480}, ResolutionPolicy::ShowAll);
    engine.step(1);
    // Made after the last step and given to no parent, so the autorelease pool is what keeps it
    // alive. The weak reference goes empty only if the reset drains that pool.
    WeakRef<Node> orphan(Node::create());

    director.reset();
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(ActionManager::get().size(), 0u);
    EXPECT_EQ(Scheduler::get().size(), 0u);
    EXPECT_EQ(AutoreleasePool::get().size(), 0u);
    EXPECT_FALSE(orphan);
    EXPECT_EQ(SpriteFrameCache::get().size(), 0u);
    EXPECT_FALSE(director.isPaused());
    EXPECT_TRUE(director.isAnimating());
    EXPECT_FALSE(director.isEnding());
    // The interval was set to 0.1 and the design size to 320x480 above, so these two checks show a
    // return to the defaults and not values left untouched.
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director.getDesignSize(), Size(480, 800));
    EXPECT_EQ(director.logicFrames(), 0u);
}

TEST(DirectorServicesTest, FallBackToSilentStandInsAndHeadlessRecordsThem) {
    HeadlessEngine engine;
    Director& director = Director::get();
    director.audio().playEffect("sounds/Fire01.ogg", false, 1, 0, 1);
    EXPECT_EQ(engine.audio().count("playEffect", "sounds/Fire01.ogg"), 1u);
    director.bridge().send("showComment");
    ASSERT_EQ(engine.messages().messages().size(), 1u);
    // Looks for the name inside the recorded message, so the test does not depend on what else the
    // message holds.
    EXPECT_NE(engine.messages().messages()[0].find("showComment"), std::string::npos);
    director.settings().setInt("PlayerPoint", 5);
    EXPECT_EQ(director.settings().getInt("PlayerPoint"), 5);

    // Passing null does not leave the director without a service: each accessor below still
    // returns a usable object.
    director.setAudio(nullptr);
    director.setSettings(nullptr);
    director.setBridge(nullptr);
    director.audio().playMusic("sounds/MainUI.ogg", true);
    EXPECT_TRUE(director.audio().isMusicPlaying());
    EXPECT_FALSE(director.settings().hasKey("PlayerPoint"));
    EXPECT_TRUE(director.settings().path().empty()) << "kept in memory";
    director.bridge().send("setBannerVisible");
}

// --- View -----------------------------------------------------------------------

struct ViewCase {
    Size frame;
    float scale;
    Rect viewport;
    // Pixels count down from the top left and design units count up from the bottom left, so pixel
    // (0, 0) of an unscaled 480x800 frame is design (0, 800).
    Vec2 pixel, design; // one screen point and where it lands
};

TEST(ShowAllTest, ScaleViewportAndScreenToDesign) {
    HeadlessEngine engine;
    // The scale is the smaller of width/480 and height/800, and the leftover is split evenly. For
    // 720x1600 that is min(1.5, 2) = 1.5, a 720x1200 viewport and 400 spare pixels, so 200 above
    // and below. Pixel (360, 800) then maps to x = 360 / 1.5 = 240 and y = 800 - (800 - 200) / 1.5
    // = 400.
    const ViewCase cases[] = {
        {{480, 800}, 1, {0, 0, 480, 800}, {0, 0}, {0, 800}},
        {{480, 800}, 1, {0, 0, 480, 800}, {480, 800}, {480, 0}},
        {{360, 600}, 0.75f, {0, 0, 360, 600}, {180, 300}, {240, 400}},
        {{960, 1600}, 2, {0, 0, 960, 1600}, {0, 1600}, {0, 0}},
        // Wider than tall enough: bars left and right.
        {{1000, 800}, 1, {260, 0, 480, 800}, {260, 0}, {0, 800}},
        {{1000, 800}, 1, {260, 0, 480, 800}, {0, 400}, {-260, 400}},
        // Taller: bars above and below.
        {{480, 1000}, 1, {0, 100, 480, 800}, {240, 100}, {240, 800}},
        {{720, 1600}, 1.5f, {0, 200, 720, 1200}, {360, 800}, {240, 400}},
    };
    Director& director = Director::get();
    director.setDesignResolution({480, 800}, ResolutionPolicy::ShowAll);
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frame.width << "x" << c.frame.height);
        director.setFrameSize(c.frame);
        EXPECT_FLOAT_EQ(director.getViewScale(), c.scale);
        Rect view = director.getViewport();
        EXPECT_FLOAT_EQ(view.origin.x, c.viewport.origin.x);
        EXPECT_FLOAT_EQ(view.origin.y, c.viewport.origin.y);
        EXPECT_FLOAT_EQ(view.size.width, c.viewport.size.width);
        EXPECT_FLOAT_EQ(view.size.height, c.viewport.size.height);
        // Points in the bars are not clamped: pixel x 0 with a 260 pixel bar at scale 1 lands at
        // -260, so callers can get coordinates outside the design area.
        Vec2 design = director.screenToDesign(c.pixel);
        EXPECT_NEAR(design.x, c.design.x, 1e-3);
        EXPECT_NEAR(design.y, c.design.y, 1e-3);
    }
    EXPECT_EQ(director.getVisibleSize(), Size(480, 800));

    // A minimised window has no area; nothing divides by zero.
    director.setFrameSize({0, 0});
    EXPECT_EQ(director.getViewScale(), 0);
    Vec2 p = director.screenToDesign({10, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// Sets locale variables for one scope and puts the old values back.
class ScopedEnv {
public:
    explicit ScopedEnv(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // The text is copied into a string straight away, because a later setenv may
            // invalidate the pointer getenv returned.
            const char* v = std::getenv(name);
            // An unset variable is saved as nullopt and an empty one as an empty string, so the
            // destructor can tell whether to unset or to write back. The name is kept as a bare
            // pointer and must outlive this object, as string literals do.
            m_saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(LanguageTest, FirstSetLocaleVariableDecides) {
    struct Case {
        const char *all, *messages, *lang;
        Language expected;
    };
    // LC_ALL goes before LC_MESSAGES, which goes before LANG, and an empty value counts as not
    // set. The first value found settles it even when it is not a language: "C" gives English
    // although LANG says zh. A value starting with zh gives Chinese, and the other values here
    // give English.
    const Case cases[] = {
        {"", "", "zh_CN.UTF-8", Language::Chinese},
        {"", "", "en_US.UTF-8", Language::English},
        {"zh_TW", "", "en_US", Language::Chinese},
        {"en_GB", "zh_CN", "zh_CN", Language::English},
        {"", "zh_CN.UTF-8", "en_US", Language::Chinese},
        {"", "", "", Language::English},
        {"C", "", "zh", Language::English},
    };
    // Has to stand before the loop's first setenv, or it would save the test's values instead of
    // the caller's.
    ScopedEnv restore({"LC_ALL", "LC_MESSAGES", "LANG"});
    HeadlessEngine engine;
    for (const Case& c : cases) {
        setenv("LC_ALL", c.all, 1);
        setenv("LC_MESSAGES", c.messages, 1);
        setenv("LANG", c.lang, 1);
        // Each case starts from a reset director, so a language settled under the previous
        // variables cannot carry over.
        Director::get().reset();
        EXPECT_EQ(Director::get().getLanguage(), c.expected)
            << c.all << "|" << c.messages << "|" << c.lang;
    }
}

// --- Scheduler --------------------------------------------------------------------

TEST_F(DirectorTest, IntervalCallsComeWhenTheTimeIsReachedWithTheTimeGathered) {
    struct Case {
        float interval;
        int firstFrame;
        float firstDt;
        int callsIn120;
    };
    // A call takes all the time gathered, and nothing past the interval is kept. At 0.02 s the
    // first frame's 0.0167 is too little and the second's 0.0333 is enough, so it fires every
    // second frame: 60 calls, where carrying the surplus would give 100. Intervals shorter than a
    // frame still fire once per frame.
    const Case cases[] = {
        {0, 1, 1 / 60.0f, 120}, {0.01f, 1, 1 / 60.0f, 120}, {0.02f, 2, 2 / 60.0f, 60},
        {0.1f, 6, 0.1f, 20},    {0.25f, 15, 0.25f, 8},      {1.0f, 60, 1.0f, 2},
        {2.0f, 120, 2.0f, 1},
    };
    struct Seen {
        int calls = 0, firstFrame = 0;
        float firstDt = 0;
    };
    std::vector<Seen> seen(std::size(cases));
    int frame = 0;
    // Scheduled ahead of the nodes below, so the counter is already raised when their entries run
    // in the same frame. Scheduled after them, firstFrame would come out one too low.
    layer->schedule("frame", [&frame](float) { ++frame; });
    for (size_t i = 0; i < std::size(cases); ++i) {
        Node* node = Node::create();
        layer->addChild(node);
        node->schedule(
            "tick",
            [&seen, &frame, i](float dt) {
                Seen& s = seen[i];
                // The post-increment counts each call but lets only the first one record its frame
                // and time.
                if (s.calls++ == 0) {
                    s.firstFrame = frame;
                    s.firstDt = dt;
                }
            },
            cases[i].interval);
    }
    engine.step(120);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].interval);
        EXPECT_EQ(seen[i].firstFrame, cases[i].firstFrame);
        EXPECT_NEAR(seen[i].firstDt, cases[i].firstDt, 1e-5);
        EXPECT_EQ(seen[i].calls, cases[i].callsIn120);
    }
}

TEST_F(DirectorTest, SchedulingChangesDuringATick) {
    std::vector<std::string> calls;
    Node* a = Node::create();
    Node* b = Node::create();
    layer->addChild(a);
    layer->addChild(b);
    // Three changes are made from inside the first tick. The second entry is removed before its
    // turn and so does not run at all. The two new entries wait for the next tick, in the order
    // they were added: late, then the replacement.
    a->schedule("first", [&](float) {
        calls.push_back("a.first");
        if (calls.size() == 1) {
            b->unschedule("second");
            a->schedule("late", [&](float) { calls.push_back("a.late"); });
            // Replacing the very entry that is running now.
            a->schedule("first", [&](float) { calls.push_back("a.first2"); });
        }
    });
    b->schedule("second", [&](float) { calls.push_back("b.second"); });
    engine.step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.first", "a.late", "a.first2"}));
    EXPECT_TRUE(a->isScheduled("first"));
    EXPECT_FALSE(b->isScheduled("second"));
    // What remains is "late" and the replaced "first"; replacing under the same key leaves no
    // second entry behind.
    EXPECT_EQ(Scheduler::get().size(), 2u);

    // Scheduling a key again outside a tick replaces it as well.
    a->schedule("late", [&](float) { calls.push_back("a.late2"); });
    calls.clear();
    engine.step(1);
    // Replacing moves an entry to the end of the order: "late" ran ahead of "first" in the
    // previous tick and now runs after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.first2", "a.late2"}));
}

TEST_F(DirectorTest, RemovalsAmongManyEntriesKeepTheOthersInOrder) {
    // Twelve nodes, two schedules each; every third node goes: some between
    // ticks, some from a call during a tick (before and after their own turn).
    std::vector<Node*> nodes;
    std::vector<int> calls;
    for (int i = 0; i < 12; ++i) {
        nodes.push_back(Node::create());
        layer->addChild(nodes.back());
    }
    for (int i = 0; i < 12; ++i) {
        nodes[i]->schedule("a", [&calls, i](float) { calls.push_back(i); });
        // The interval is shorter than a frame, so this entry fires each frame like "a" but goes
        // through the interval path. Node i logs i and then 100 + i.
        nodes[i]->schedule(
            "b", [&calls, i](float) { calls.push_back(100 + i); }, 0.01f);
        if (i != 5)
            continue;
        // Added while i is 5, so it sits between node 5's entries and node 6's. By its turn node 3
        // has run and node 9 has not.
        nodes[5]->schedule("remover", [&](float) {
            nodes[3]->unscheduleAll(); // already ran this tick
            nodes[9]->unschedule("a"); // not yet
            nodes[9]->unschedule("b");
            nodes[5]->unschedule("remover"); // itself, while running
        });
    }
    nodes[0]->removeFromParent(); // cleanup unschedules it
    nodes[6]->unschedule("b");
    engine.step(1);
    // Node 3 ran before it was removed; node 9 did not run.
    const std::vector<int> expectedFirst = {1, 101, 2,   102, 3,   103, 4,   104, 5,  105,
                                            6, 7,   107, 8,   108, 10,  110, 11,  111};
    EXPECT_EQ(calls, expectedFirst);
    calls.clear();
    engine.step(1);
    const std::vector<int> expectedSecond = {1, 101, 2, 102, 4,  104, 5,  105, 6,
                                             7, 107, 8, 108, 10, 110, 11, 111};
    EXPECT_EQ(calls, expectedSecond);
    // Twenty-five entries were added, counting the remover. Nodes 0, 3 and 9 lose two each, node 6
    // loses one and the remover drops itself, which leaves 25 - 8 = 17.
    EXPECT_EQ(Scheduler::get().size(), 17u);
    EXPECT_FALSE(nodes[9]->isScheduled("a"));
    EXPECT_TRUE(nodes[6]->isScheduled("a"));
    EXPECT_FALSE(nodes[6]->isScheduled("b"));
}

// --- Frame clock ---------------------------------------------------------------------

TEST(FrameClockTest, CatchesUpAtMostMaxStepsAndDropsStalls) {
    constexpr double f = 1.0 / 60.0;
    struct Feed {
        double seconds;
        int steps;
        bool resetFirst = false;
    };
    struct Case {
        const char* name;
        std::vector<Feed> feeds;
    };
    // Time short of a full step is carried over, so two halves make one step. Readings that are
    // negative or NaN give no step and must not spoil the stored remainder, which the normal frame
    // after them checks. In the reset case 0.6 + 0.6 would give a step; the reset drops the first
    // 0.6, and 0.6 + 0.4 then completes one.
    const Case cases[] = {
        {"steady", {{f, 1}, {f, 1}, {f, 1}}},
        {"half frames", {{f / 2, 0}, {f / 2, 1}, {f / 2, 0}, {f / 2, 1}}},
        {"catch up", {{3 * f, 3}, {f, 1}}},
        {"exactly the cap", {{4 * f, 4}, {f / 2, 0}, {f / 2, 1}}},
        // The stall beyond the cap is forgotten, not replayed over later frames.
        {"stall", {{10 * f, 4}, {f, 1}, {f, 1}}},
        {"sixty make a second", {{1.0, 4}}},
        {"broken readings", {{-1, 0}, {NAN, 0}, {0, 0}, {f, 1}}},
        {"reset", {{f * 0.6, 0}, {f * 0.6, 0, true}, {f * 0.4, 1}}},
    };
    for (const Case& c : cases) {
        // A new clock for each case, with a cap of four steps per call, so no remainder leaks from
        // one case to the next.
        FrameClock clock(f, 4);
        for (size_t i = 0; i < c.feeds.size(); ++i) {
            if (c.feeds[i].resetFirst)
                clock.reset();
            EXPECT_EQ(clock.advance(c.feeds[i].seconds), c.feeds[i].steps)
                << c.name << " feed " << i;
        }
    }
    // Sixty uneven frame times that add up to one second give sixty steps.
    FrameClock clock(f, 4);
    int steps = 0;
    // Each pair adds up to two whole steps whichever call is evaluated first: 0.7 then 1.3 gives 0
    // + 2, and 1.3 then 0.7 gives 1 + 1.
    for (int i = 0; i < 30; ++i)
        steps += clock.advance(f * 0.7) + clock.advance(f * 1.3);
    EXPECT_EQ(steps, 60);
}

// --- Headless platform -----------------------------------------------------------------

// Runs one scene that counts its frames and may end the game itself.
class CountingApp : public Application {
public:
    // An end frame of 0 means the app does not end the game itself, since the counter is raised
    // before it is compared and starts at 1.
    CountingApp(bool launches, int endAtFrame) : m_launches(launches), m_endAt(endAtFrame) {}
    bool onLaunched() override {
        // Refusing to launch makes the platform's run return 1 without running a frame.
        if (!m_launches)
            return false;
        Scene* scene = Scene::create();
        scene->schedule("count", [this](float) {
            // The frame that calls end is itself counted, so ending at 3 leaves frames at 3.
            if (++frames == m_endAt)
                Director::get().end();
        });
        Director::get().runWithScene(scene);
        return true;
    }
    int frames = 0;

private:
    bool m_launches;
    int m_endAt;
};

TEST(HeadlessPlatformTest, RunsUntilTheGameEndsOrTheLimit) {
    struct Case {
        const char* name;
        bool launches;
        uint64_t maxFrames;
        int endAt;
        uint64_t hookStopsAt;
        int exitCode, frames;
    };
    const Case cases[] = {
        {"launch fails", false, 10, 0, 0, 1, 0},
        {"frame limit", true, 5, 0, 0, 0, 5},
        {"game ends", true, 100, 3, 0, 0, 3},
        {"hook stops", true, 100, 0, 2, 0, 2},
    };
    for (const Case& c : cases) {
        HeadlessEngine engine;
        CountingApp app(c.launches, c.endAt);
        {
            // The inner block ends the platform's life before the app's, so the check after it can
            // see that the destructor cleared the current platform.
            HeadlessPlatform platform(c.maxFrames);
            EXPECT_EQ(Platform::current(), &platform);
            uint64_t hookCalls = 0;
            // The hook is told the number of the frame just run, counting from 1, and returning
            // false stops the loop. A stop value of 0 therefore matches no frame, and a stop at 2
            // leaves two frames counted.
            platform.setFrameHook([&](uint64_t frame) {
                EXPECT_EQ(frame, ++hookCalls);
                return frame != c.hookStopsAt;
            });
            EXPECT_EQ(platform.run(app), c.exitCode) << c.name;
        }
        EXPECT_EQ(app.frames, c.frames) << c.name;
        EXPECT_EQ(Platform::current(), nullptr);
    }
}

TEST(HeadlessPlatformTest, ViewSizesTheFrame) {
    HeadlessEngine engine;
    HeadlessPlatform platform;
    EXPECT_FALSE(platform.hasView());
    // The frame is the view's size times the zoom: 480 x 0.75 = 360 and 800 x 0.75 = 600.
    EXPECT_TRUE(platform.createView("Korvanta", {0, 0, 480, 800}, 0.75f));
    EXPECT_TRUE(platform.hasView());
    EXPECT_EQ(platform.viewTitle(), "Korvanta");
    EXPECT_EQ(Director::get().getFrameSize(), Size(360, 600));
}

// --- Log ------------------------------------------------------------------------------

TEST(LogTest, FormatsWholeLinesIntoTheSink) {
    test::CapturedLog captured;
    eng::log("hurt:%d", 12);
    // Long enough to overrun a typical fixed formatting buffer, so a truncated or split line would
    // fail the checks below.
    std::string longText(2000, 'x');
    eng::log("-------->google_url=%s", longText.c_str());
    ASSERT_EQ(captured.lines().size(), 2u);
    // The comparison is exact, so the sink must get the text alone, with no prefix and no trailing
    // newline.
    EXPECT_EQ(captured.lines()[0], "hurt:12");
    EXPECT_EQ(captured.lines()[1], "-------->google_url=" + longText);
}

} // namespace
