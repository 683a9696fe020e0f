// The multi-part bosses: entry, stages, part damage with intact and damaged
// frames, weapons, the death blasts and the level clear.

#include "combat/combat_stage.h"
#include "enemies/BossParts.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Tests create a boss, step the engine frame by frame and read the result from three sides: the
// boss's state and pool, the pictures its parts show, and the enemy shots in the layer. The static
// look-ups are public because `fightThrough` and `part`, which are no members, call them too.
class MultiPartBossTest : public test::CombatStage {
protected:
    // partNamed and `shows` find parts by frame name through the shared cache, so the atlases must
    // be loaded before a boss is created.
    MultiPartBossTest() {
        for (const char* atlas : {"level/Level01.plist", "level/Level02.plist",
                                  "level/Level03.plist", "level/Level04.plist"})
            eng::SpriteFrameCache::get().addFramesFromFile(atlas);
    }

    // Null when createBoss fails, hence the ASSERT_TRUE after each call. The boss also goes into
    // `keep`, because tests go on reading its phase, scale and parent after it has left the layer.
    template <class T> T* addBoss() {
        T* boss = T::createBoss();
        if (boss) {
            keep.emplace_back(boss);
            layer->addChild(boss, 34);
        }
        return boss;
    }

    /// Steps until `done` holds, at most `limit` frames; the frames taken.
    template <class F> int stepUntil(F done, int limit = 60 * 30) {
        // The condition is checked before the first step, so the result is 0 if it holds already.
        // Running into the limit (1800 frames, 30 s) is no failure here: the caller has to check
        // the state or the frame count afterwards.
        int frames = 0;
        while (!done() && frames < limit) {
            engine.step(1);
            ++frames;
        }
        return frames;
    }

public:
    /// Part `i` (in the order the boss adds them) of those under `boss`
    /// showing "<stem>_01.png", the intact picture, or "<stem>_02.png", the
    /// damaged one; null when there are fewer.
    static eng::Sprite* partNamed(eng::Node* boss, const std::string& stem, size_t i = 0) {
        // Both pictures match, so the same stem and index still find a part after it has switched
        // to its damaged frame.
        const std::vector<eng::Sprite*> parts =
            test::findAll<eng::Sprite>(boss, [&](eng::Sprite* sprite) {
                return test::showsFrame(sprite, stem + "_01.png") ||
                       test::showsFrame(sprite, stem + "_02.png");
            });
        // Null is a fair answer: `shows` and isCurrent take it and return false, so a missing part
        // fails the expectation instead of crashing.
        return i < parts.size() ? parts[i] : nullptr;
    }
    /// True when `part` is the one the boss is fought through now: its hit
    /// box is the part's.
    template <class T> static bool isCurrent(const T* boss, const eng::Sprite* part) {
        return part && boss->getCurBoundbox() == boss_parts::partBox(boss, part);
    }

    /// True when `sprite` shows the frame called `name`.
    static bool shows(eng::Sprite* sprite, const char* name) {
        // Frames are compared by identity with the cache's entry. The check for a missing frame
        // keeps a sprite without a picture from matching a look-up that yields null.
        return sprite && sprite->getSpriteFrame() &&
               sprite->getSpriteFrame() == eng::SpriteFrameCache::get().getFrame(name);
    }

protected:
    /// Enemy shots that appeared since the last call (escorts are swept off
    /// first, so they are the boss's own).
    std::vector<CBullet*> freshShots() {
        // The user data serves as the mark: 0 is a shot not seen yet, 1 one already handed out.
        // Each shot is thus returned once, and a call whose result is ignored discards what has
        // been fired so far.
        std::vector<CBullet*> out;
        for (eng::Node* plane : childrenTagged(TAG_ENEMY_PLANE))
            plane->removeFromParent(true);
        for (eng::Node* child : childrenTagged(TAG_ENEMY_BULLET)) {
            if (child->getUserData() != 0)
                continue;
            child->setUserData(1);
            out.push_back(static_cast<CBullet*>(child));
        }
        return out;
    }

    /// Fresh shots with behaviour `kind`.
    int newShots(int kind) {
        // Shots of the other kinds are marked as seen too and are lost to later calls. A test that
        // counts two kinds in one frame must call freshShots once and sort the result itself.
        int n = 0;
        for (CBullet* b : freshShots())
            n += b->getData().nKind == kind;
        return n;
    }
};

TEST_F(MultiPartBossTest, BossThreeFightsThreeStagesAndClearsTheLevel) {
    // Emptied before the boss is created, so the counts below hold only what its creation played
    // or stopped.
    engine.audio().clear();
    CBossThree* boss = addBoss<CBossThree>();
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->getTag(), TAG_BOSS);
    EXPECT_EQ(engine.audio().count("stopMusic"), 1u) << "the level music stops";
    EXPECT_EQ(engine.audio().count("playEffect", "sounds/Warning.ogg"), 1u);
    EXPECT_EQ(engine.audio().count("playMusic", "sounds/Boss01.ogg"), 1u);
    EXPECT_EQ(boss->getPhase(), 2);
    EXPECT_EQ(boss->getState(), CBossThree::STATE_ENTERING);
    EXPECT_TRUE(shows(partNamed(boss, "Boss03_Body04"), "Boss03_Body04_01.png"));

    // The entry (8.5 s) cannot be hurt, and ends at (0.2 w, h - 75).
    const int entry = stepUntil([&] { return boss->getState() != CBossThree::STATE_ENTERING; });
    EXPECT_NEAR(entry, 510, 3);
    EXPECT_EQ(boss->getPhase(), 6);
    EXPECT_NEAR(boss->getPositionX(), 96, 6);
    EXPECT_FLOAT_EQ(boss->getScale(), 1.0f);
    ASSERT_TRUE(isCurrent(boss, partNamed(boss, "Boss03_Body04")));

    // Stage one: a fan of 8 every second (61 frames of 1/60 s).
    int fans = 0;
    // Throws away the fan fired as the stage began, so the loop counts only the ones that follow.
    freshShots();
    // With 61 frames between fans, the next ones come about 61, 122, 183 and 244 frames after the
    // first; the one at 305 falls outside the 300 steps. That makes 4 fans of 8 bullets, 32 in
    // all.
    for (int i = 0; i < 300; ++i) {
        engine.step(1);
        fans += newShots(BULLET_03);
    }
    EXPECT_EQ(fans, 4 * 8) << "the first fan came as the stage began";

    // A hit flashes the part red; 1 hit point left still stands.
    const eng::Rect box = boss->getCurBoundbox();
    EXPECT_GT(box.size.width, 0);
    // Taking the pool from getHP leaves exactly one point, so the next hit tests the edge between
    // standing and beaten.
    boss->underAttack(boss->getHP() - 1);
    EXPECT_EQ(boss->getHP(), 1);
    EXPECT_EQ(partNamed(boss, "Boss03_Body04")->getColor(), (eng::Color3{255, 0, 0}));
    // The red tint has to be gone again within 8 frames, about 0.13 s.
    engine.step(8);
    EXPECT_EQ(partNamed(boss, "Boss03_Body04")->getColor(), (eng::Color3{255, 255, 255}));
    EXPECT_EQ(boss->getState(), CBossThree::STATE_STAGE1);
    // The change happens inside underAttack, with no frame stepped in between: state, damaged
    // pictures and the pool of the next stage (8000) are all in place when it returns. Body02, the
    // part of stage two, must still look intact.
    boss->underAttack(1);
    EXPECT_EQ(boss->getState(), CBossThree::STATE_TRANSITION1);
    EXPECT_EQ(boss->getHP(), 8000);
    EXPECT_TRUE(shows(partNamed(boss, "Boss03_Body01"), "Boss03_Body01_02.png"));
    EXPECT_TRUE(shows(partNamed(boss, "Boss03_Body04"), "Boss03_Body04_02.png"));
    EXPECT_TRUE(shows(partNamed(boss, "Boss03_Body02"), "Boss03_Body02_01.png"));

    // No damage during the blasts, even for a projectile on the part.
    EXPECT_FALSE(boss->isCheck());
    // A hit far larger than the pool would end the next stage at once if the transition let it
    // through.
    boss->underAttack(100000);
    EXPECT_EQ(boss->getHP(), 8000);
    // 11 x 12 x 0.066 s is 8.712 s, about 523 frames; the ten moves add 1 s, or 60 frames. The
    // transition should therefore take about 583 frames, give or take 20.
    const int blasts = stepUntil([&] { return boss->getState() == CBossThree::STATE_STAGE2; });
    // Eleven blasts of 12 frames and ten moves of 0.1 s.
    EXPECT_NEAR(blasts, 11 * 12 * 0.066f * 60 + 60, 20);
    EXPECT_TRUE(isCurrent(boss, partNamed(boss, "Boss03_Body02")));
    EXPECT_EQ(boss->getHP(), 8000);

    // Stage two: the sweeping burst turns in steps of 18 degrees.
    std::vector<float> headings;
    int rockets = 0;
    freshShots();
    for (int i = 0; i < 60 * 5; ++i) {
        engine.step(1);
        // Rockets and burst shots are sorted from one call, since a second call in the same frame
        // would find nothing left.
        for (CBullet* b : freshShots())
            if (b->getData().nKind == BULLET_TRACK_ROCKET)
                ++rockets;
            else if (b->getData().nKind == BULLET_03)
                headings.push_back(CBullet::headingOf(b->getData().direction));
    }
    EXPECT_EQ(rockets, 2);
    // Six bursts of eight are 48 shots. This must be an ASSERT, because the loop below reads up to
    // index 5 x 8 + 7 = 47.
    ASSERT_GE(headings.size(), 48u);
    // The expected headings are 225, 207, 189, 171, 153 and 135. Comparing the first and last shot
    // of each group of eight shows that a burst flies in one direction and that the groups do not
    // slip against each other.
    for (size_t burst = 0; burst < 6; ++burst) {
        // Down-left is heading 225; each step turns 18 degrees toward down-right (135).
        const float expected = 225.0f - 18.0f * burst;
        EXPECT_NEAR(headings[burst * 8], expected, 0.5f) << burst;
        EXPECT_NEAR(headings[burst * 8 + 7], expected, 0.5f) << burst;
    }

    // One hit worth the whole pool is enough to end the stage; the pool of stage three, 9000, is
    // set in the same call.
    boss->underAttack(8000);
    EXPECT_EQ(boss->getState(), CBossThree::STATE_TRANSITION2);
    EXPECT_EQ(boss->getHP(), 9000);
    EXPECT_TRUE(shows(partNamed(boss, "Boss03_Body02"), "Boss03_Body02_02.png"));
    stepUntil([&] { return boss->getState() == CBossThree::STATE_STAGE3; });
    EXPECT_TRUE(isCurrent(boss, partNamed(boss, "Boss03_Body03")));
    int stream = 0;
    freshShots();
    // 60 frames are one second, so the count is the rate of fire itself.
    for (int i = 0; i < 60; ++i) {
        engine.step(1);
        stream += newShots(BULLET_03);
    }
    EXPECT_NEAR(stream, 10, 1) << "ten shots a second";

    boss->underAttack(9000);
    EXPECT_EQ(boss->getState(), CBossThree::STATE_DYING);
    EXPECT_EQ(boss->getPhase(), 7);
    EXPECT_TRUE(shows(partNamed(boss, "Boss03_Body03"), "Boss03_Body03_02.png"));
    // Being beaten does not clear the level yet; that waits until the boss has been removed after
    // its death blasts.
    EXPECT_FALSE(global().isLevelClear());
    // Blasts, hidden, 1 s later removed: the level is clear.
    const int death = stepUntil([&] { return boss->getParent() == nullptr; });
    // The same 583 frames as a transition, plus 60 for the second spent hidden: about 643, give or
    // take 25.
    EXPECT_NEAR(death, 11 * 12 * 0.066f * 60 + 60 + 60, 25);
    EXPECT_LT(boss->getScale(), 1.0f) << "it shrank while exploding";
    EXPECT_EQ(boss->getPhase(), 9);
    EXPECT_TRUE(global().isLevelClear());
    EXPECT_EQ(global().getCurScore(), 0) << "a boss scores nothing itself";
}

TEST_F(MultiPartBossTest, EscortsComeEveryThreeSecondsUntilTheBossIsRemoved) {
    CBossThree* boss = addBoss<CBossThree>();
    ASSERT_TRUE(boss);
    // Sums the counters of indices 0 to 7, so it does not matter under which index an escort is
    // counted.
    auto airCount = [] {
        int n = 0;
        for (int k = 0; k < 8; ++k)
            n += CGlobalData::getSingleton().getAirScoreByIndex(k);
        return n;
    };
    // During the entry: one every 3 s (the first at a little over 3 s).
    engine.step(60 * 7);
    EXPECT_EQ(airCount(), 2);
    boss->removeSelf();
    // Counted after the removal, so the comparison covers only the next 7 s, in which a timer
    // still running would have added at least two escorts.
    const int before = airCount();
    engine.step(60 * 7);
    EXPECT_EQ(airCount(), before);
}

TEST_F(MultiPartBossTest, EndlessPoolsGrowWithTheBossesBeaten) {
    setMission(8);
    // Each call raises the endless number by one, which the ASSERT below confirms before the
    // scaled pool is checked.
    for (int beaten = 0; beaten < 2; ++beaten)
        global().resetEndlessData();
    // Set to false first, so that the true at the end of the test can only come from the boss
    // being beaten.
    global().resetRefreshData(false);
    ASSERT_EQ(global().getEndlessNum(), 2);
    CBossThree* boss = addBoss<CBossThree>();
    ASSERT_TRUE(boss);
    // int((2 x 0.4 + 1) x 8000) = int(1.8 x 8000).
    EXPECT_EQ(boss->getHP(), 14400);
    stepUntil([&] { return boss->isCheck(); });
    // Pools are scaled here, so each hit takes its size from getHP. The wait before each hit
    // matters: damage during the entry or a transition is ignored, and the fight would stall.
    boss->underAttack(boss->getHP());
    stepUntil([&] { return boss->getState() == CBossThree::STATE_STAGE2; });
    boss->underAttack(boss->getHP());
    stepUntil([&] { return boss->getState() == CBossThree::STATE_STAGE3; });
    boss->underAttack(boss->getHP());
    stepUntil([&] { return boss->getParent() == nullptr; });
    EXPECT_FALSE(global().isLevelClear()) << "the endless mission goes on";
    EXPECT_EQ(global().getEndlessNum(), 3);
    EXPECT_TRUE(global().isRefreshEndlessData());
}

/// One stage of a boss as the player meets it.
struct STAGE {
    int nState; ///< the hittable state
    int nHP;    ///< the fresh pool
    int nNext;  ///< state right after the pool runs out
    /// Parts that show their damaged frame once the stage is over.
    std::vector<std::pair<std::function<eng::Sprite*(eng::Node*)>, std::string>> vDamaged;
};

/// Fights `boss` through `stages`: no damage outside them, one hit point
/// still stands, the pool running out moves on, and the level is clear once
/// the boss removed itself.
template <class T>
void fightThrough(MultiPartBossTest* t, T* boss, const std::vector<STAGE>& stages,
                  eng::HeadlessEngine& engine) {
    // The fixture's own stepUntil is protected and out of reach for this free function. This one
    // gives up after 2400 frames (40 s) without reporting it, so the checks after each call have
    // to catch a time-out.
    auto stepUntil = [&](auto done) {
        for (int i = 0; i < 60 * 40 && !done(); ++i)
            engine.step(1);
    };
    // The boss must still be entering when it is handed in; a caller may step a frame or so
    // before, but not past the entry.
    EXPECT_EQ(boss->getPhase(), 2);
    for (size_t n = 0; n < stages.size(); ++n) {
        const STAGE& stage = stages[n];
        EXPECT_FALSE(boss->isCheck()) << "stage " << n;
        // Thrown at the boss while it enters (first round) or explodes between stages (later
        // rounds). It must have no effect, which the full pool checked below proves.
        boss->underAttack(1000000);
        stepUntil([&] { return boss->getState() == stage.nState; });
        // A failing ASSERT leaves only this function, not the test that called it, so code after
        // the call still runs.
        ASSERT_EQ(boss->getState(), stage.nState) << "stage " << n;
        EXPECT_EQ(boss->getPhase(), 6);
        EXPECT_EQ(boss->getHP(), stage.nHP) << "stage " << n << ": the blasts did no damage";
        ASSERT_TRUE(boss->isCheck());
        EXPECT_GT(boss->getCurBoundbox().size.width, 0);
        // The parts are checked before and after the stage: without this first look, a part that
        // showed its damaged frame from the start would pass unnoticed.
        for (const auto& [part, frame] : stage.vDamaged)
            EXPECT_FALSE(t->shows(part(boss), frame.c_str())) << frame;
        // Pool minus one, then one: for a pool of 7500 that is 7499 and 1. The stage must hold
        // after the first hit and be over right after the second, with no frame stepped between.
        boss->underAttack(stage.nHP - 1);
        EXPECT_EQ(boss->getState(), stage.nState) << "1 hit point still stands";
        boss->underAttack(1);
        EXPECT_EQ(boss->getState(), stage.nNext) << "stage " << n;
        for (const auto& [part, frame] : stage.vDamaged)
            EXPECT_TRUE(t->shows(part(boss), frame.c_str())) << frame;
    }
    // Reached after the last stage, so the last entry's nNext has to be the boss's dying state.
    EXPECT_EQ(boss->getPhase(), 7);
    EXPECT_FALSE(boss->isCheck());
    EXPECT_FALSE(CGlobalData::getSingleton().isLevelClear());
    // The level must become clear between the check above and the boss's removal, not at the
    // moment its last pool runs out.
    stepUntil([&] { return boss->getParent() == nullptr; });
    EXPECT_EQ(boss->getParent(), nullptr);
    EXPECT_EQ(boss->getPhase(), 9);
    EXPECT_TRUE(CGlobalData::getSingleton().isLevelClear());
}

/// A stage's look-up of part `i` of those named `stem` (MultiPartBossTest::partNamed).
std::function<eng::Sprite*(eng::Node*)> part(const std::string& stem, size_t i = 0) {
    // Stem and index are captured by value, because the returned function is called long after the
    // arguments are gone. It searches anew at each call, and so sees the part as it is at that
    // moment.
    return [stem, i](eng::Node* boss) {
        return MultiPartBossTest::partNamed(boss, stem, i);
    };
}

TEST_F(MultiPartBossTest, BossTwoFightsTwoStagesAndItsWingsFlyFree) {
    CBossTwo* boss = addBoss<CBossTwo>();
    ASSERT_TRUE(boss);
    eng::Sprite* gunL = nullptr;
    // The look-up captures `gunL` by reference and ignores the boss passed to it, so the table can
    // be built while the pointer is still null. It must be filled before fightThrough runs. The
    // second stage lists no parts, which makes its picture checks empty loops.
    std::vector<STAGE> stages = {
        {CBossTwo::STATE_STAGE1,
         7500,
         CBossTwo::STATE_TRANSITION1,
         {{[&](eng::Node*) { return gunL; }, "Boss02_WL02_02.png"}}},
        {CBossTwo::STATE_STAGE2, 7500, CBossTwo::STATE_DYING, {}},
    };
    engine.step(1);
    gunL = partNamed(boss, "Boss02_WL02"); // the left wing gun
    ASSERT_TRUE(shows(gunL, "Boss02_WL02_01.png"));
    // Returns once the boss has left the layer, so the loop below looks at what remains. A free
    // wing is recognised by having no tag and by its z-order.
    fightThrough(this, boss, stages, engine);
    // The free wings went with the boss.
    for (eng::Node* child : layer->getChildren())
        EXPECT_FALSE(child->getTag() == eng::kNoTag &&
                     child->getLocalZOrder() == CBossTwo::FREE_WING_Z)
            << "a free wing was left";
}

TEST_F(MultiPartBossTest, BossFourFightsTwoStages) {
    CBossFour* boss = addBoss<CBossFour>();
    ASSERT_TRUE(boss);
    // Body03: the left tower, the right tower, the bottom.
    auto body02 = part("Boss04_Body02");
    // Three sprites share the stem Boss04_Body03, so the index picks one in the order the boss
    // adds them: 2 is the bottom, 0 the left tower.
    auto bottom = part("Boss04_Body03", 2);
    auto body01 = part("Boss04_Body01");
    auto left = part("Boss04_Body03", 0);
    // Body02 and the bottom break with stage one, Body01 and the left tower with stage two.
    fightThrough(this, boss,
                 {{CBossFour::STATE_STAGE1,
                   15000,
                   CBossFour::STATE_TRANSITION1,
                   {{body02, "Boss04_Body02_02.png"}, {bottom, "Boss04_Body03_02.png"}}},
                  {CBossFour::STATE_STAGE2,
                   20000,
                   CBossFour::STATE_DYING,
                   {{body01, "Boss04_Body01_02.png"}, {left, "Boss04_Body03_02.png"}}}},
                 engine);
}

TEST_F(MultiPartBossTest, BossFiveFightsThreeStages) {
    CBossFive* boss = addBoss<CBossFive>();
    ASSERT_TRUE(boss);
    // Builds the stem from a single digit: body(3) looks for "Boss05_Body03" and so matches its
    // _01 and _02 pictures.
    auto body = [](int n) {
        return part("Boss05_Body0" + std::to_string(n));
    };
    // The parts break in the order Body01 with Body04, then Body02, then Body03. The last pool is
    // smaller, 9000 against 15000.
    fightThrough(this, boss,
                 {{CBossFive::STATE_STAGE1,
                   15000,
                   CBossFive::STATE_TRANSITION1,
                   {{body(1), "Boss05_Body01_02.png"}, {body(4), "Boss05_Body04_02.png"}}},
                  {CBossFive::STATE_STAGE2,
                   15000,
                   CBossFive::STATE_TRANSITION2,
                   {{body(2), "Boss05_Body02_02.png"}}},
                  {CBossFive::STATE_STAGE3,
                   9000,
                   CBossFive::STATE_DYING,
                   {{body(3), "Boss05_Body03_02.png"}}}},
                 engine);
}

TEST_F(MultiPartBossTest, BossSixFightsTwoStagesThroughItsHitBand) {
    CBossSix* boss = addBoss<CBossSix>();
    ASSERT_TRUE(boss);
    // Body04 and the guns: the left one, then the right one.
    auto body04 = [](size_t i) {
        return part("Boss06_Body04", i);
    };
    auto body = [](int n) {
        return part("Boss06_Body0" + std::to_string(n));
    };
    auto gun = [](size_t i) {
        return part("Boss06_Gun01", i);
    };
    // Both stages have a pool of 27500. The first breaks the two Body04 parts, the second the
    // three other bodies and both guns at once.
    fightThrough(this, boss,
                 {{CBossSix::STATE_STAGE1,
                   27500,
                   CBossSix::STATE_TRANSITION1,
                   {{body04(0), "Boss06_Body04_02.png"}, {body04(1), "Boss06_Body04_02.png"}}},
                  {CBossSix::STATE_STAGE2,
                   27500,
                   CBossSix::STATE_DYING,
                   {{body(1), "Boss06_Body01_02.png"},
                    {body(2), "Boss06_Body02_02.png"},
                    {body(3), "Boss06_Body03_02.png"},
                    {gun(0), "Boss06_Gun01_02.png"},
                    {gun(1), "Boss06_Gun01_02.png"}}}},
                 engine);
}

TEST_F(MultiPartBossTest, EveryCataloguedPartHasItsPicturesInTheAtlases) {
    // A misspelt frame would leave a gap in a boss (and one log line).
    const eng::SpriteFrameCache& frames = eng::SpriteFrameCache::get();
    // The loop counts through the enum as integers and casts back, so the kinds from BOSS_02 to
    // BOSS_07 must stay consecutive.
    for (int kind = BOSS_02; kind <= BOSS_07; ++kind) {
        for (const BOSS_PART& part : global().getDataByKind(static_cast<BOSS_KINDS>(kind)).vParts) {
            // A part without a picture has no frame to look up, but it must have a box with a real
            // area. It has to be skipped before the std::string below, which must not be built
            // from null.
            if (!part.szFrame) {
                EXPECT_GT(part.box.width * part.box.height, 0) << "boss " << kind;
                continue;
            }
            const std::string frame = part.szFrame;
            EXPECT_TRUE(frames.hasFrame(frame)) << frame;
            // Only a name with "_01.png" needs a damaged partner: "Boss03_Body01_01.png" is cut to
            // "Boss03_Body01" and "_02.png" is appended. Other names are checked for their own
            // frame alone.
            const size_t intact = frame.rfind("_01.png");
            if (intact != std::string::npos) {
                EXPECT_TRUE(frames.hasFrame(frame.substr(0, intact) + "_02.png")) << frame;
            }
        }
    }
}

TEST(BossAimTest, TurretRotationPointsTheDownwardGunAtTheTarget) {
    const eng::Vec2 from{240, 500};
    // Straight below, straight above, the four diagonals and both sides, so every quadrant and
    // axis direction is covered.
    const eng::Vec2 targets[] = {{240, 100}, {240, 700}, {400, 300}, {60, 300},
                                 {400, 650}, {60, 650},  {480, 500}, {0, 500}};
    for (eng::Vec2 to : targets) {
        // The angle is checked by its effect: the downward vector turned by it must equal the unit
        // vector to the target. Angles a full turn apart therefore count as equal.
        const float rotation = boss_parts::aimRotation(from, to);
        const eng::Vec2 dir = boss_parts::turnCW({0, -1}, rotation);
        const eng::Vec2 want = (to - from).normalized();
        EXPECT_NEAR(dir.x, want.x, 1e-4f) << to.x << "," << to.y;
        EXPECT_NEAR(dir.y, want.y, 1e-4f) << to.x << "," << to.y;
    }
    // With the target on the gun itself the difference has length zero and gives no direction, so
    // a fixed angle of 180 is expected.
    EXPECT_FLOAT_EQ(boss_parts::aimRotation(from, from), 180.0f) << "no NaN on the gun itself";
}

TEST_F(MultiPartBossTest, BossTwoFreeWingsCannotBeHitAndSpiralFireUntilTheBossDies) {
    addActivePlayer(PLAYER_PLANE_01, {240, 100})->unscheduleAll();
    CBossTwo* boss = addBoss<CBossTwo>();
    ASSERT_TRUE(boss);
    stepUntil([&] { return boss->isCheck(); });
    // Stage one: aimed pairs from the wing guns, then after 5 s a salvo of three rings.
    int rings = 0, aimed = 0;
    freshShots();
    // 7 s leave room for the 5 s before the salvo and for its three rings.
    for (int i = 0; i < 60 * 7; ++i) {
        engine.step(1);
        std::vector<CBullet*> shots = freshShots();
        // A frame with 30 or more new shots counts as one ring. The aimed pairs are far too few to
        // reach that number by themselves.
        rings += static_cast<int>(shots.size()) >= 30;
        for (CBullet* b : shots)
            aimed += b->getData().nKind == BULLET_04;
    }
    EXPECT_EQ(rings, 3);
    EXPECT_GT(aimed, 0);

    boss->underAttack(boss->getHP());
    ASSERT_EQ(boss->getState(), CBossTwo::STATE_TRANSITION1);
    stepUntil([&] { return boss->getState() == CBossTwo::STATE_STAGE2; });
    ASSERT_EQ(boss->getState(), CBossTwo::STATE_STAGE2);
    // The search starts at the layer, not at the boss, because the wings have left it by now. They
    // stand at 96 and 384, each 144 from the middle x = 240.
    eng::Sprite* wingL = test::findByFrame<eng::Sprite>(layer, "Boss02_WL01_01.png");
    eng::Sprite* wingR = test::findByFrame<eng::Sprite>(layer, "Boss02_WR01_01.png");
    ASSERT_TRUE(wingL && wingR);
    EXPECT_EQ(wingL->getParent(), layer) << "the free wings fly in the battle layer";
    EXPECT_TRUE(shows(wingL, "Boss02_WL01_01.png"));
    EXPECT_EQ(wingL->getTag(), eng::kNoTag) << "nothing can hit a free wing";
    EXPECT_NEAR(wingL->getPositionX(), 96, 1);
    EXPECT_NEAR(wingR->getPositionX(), 384, 1);

    // Opposite spirals from the two wings, and lasers from the body.
    int fromLeft = 0, fromRight = 0, lasers = 0;
    freshShots();
    for (int i = 0; i < 120; ++i) {
        engine.step(1);
        for (CBullet* b : freshShots()) {
            lasers += b->getData().nKind == BULLET_LASER;
            if (b->getData().nKind != BULLET_04)
                continue;
            // A shot belongs to the wing it started next to. The start position is used because
            // the shot itself moves on, and the margin of 10 allows for the wing's own movement
            // within the frame.
            fromLeft += b->getStartPos().distance(wingL->getPosition()) < 10;
            fromRight += b->getStartPos().distance(wingR->getPosition()) < 10;
        }
    }
    // 15 shots in 120 frames mean at least one every 8 frames from each wing; equal counts show
    // that both fire in step.
    EXPECT_GE(fromLeft, 15);
    EXPECT_EQ(fromLeft, fromRight);
    EXPECT_GT(lasers, 0);

    // Holds both wings past their removal, so that their parent can still be read after the boss
    // is gone; null then means they have left the layer.
    eng::RefPtr<eng::Node> keepL(wingL), keepR(wingR);
    boss->underAttack(boss->getHP());
    stepUntil([&] { return boss->getParent() == nullptr; });
    EXPECT_EQ(keepL->getParent(), nullptr);
    EXPECT_EQ(keepR->getParent(), nullptr);
    EXPECT_TRUE(global().isLevelClear());
}

TEST_F(MultiPartBossTest, BossFiveShootsOncePerSecondAndItsTurretAimsLasers) {
    // The fighter stands at a known point, (240, 100), which the laser check below uses as the
    // expected target.
    addActivePlayer(PLAYER_PLANE_01, {240, 100})->unscheduleAll();
    CBossFive* boss = addBoss<CBossFive>();
    ASSERT_TRUE(boss);
    stepUntil([&] { return boss->isCheck(); });
    int straight = 0, lasers = 0;
    freshShots();
    for (int i = 0; i < 60 * 6; ++i) {
        engine.step(1);
        for (CBullet* b : freshShots()) {
            if (b->getData().nKind == BULLET_10) {
                ++straight;
                EXPECT_EQ(b->getData().direction, (eng::Vec2{0, -1}));
            } else if (b->getData().nKind == BULLET_LASER) {
                ++lasers;
                // Fired along the turret, which turned toward the fighter.
                const eng::Vec2 dir = b->getData().direction;
                // The laser's picture and its flight must agree: turning the downward vector by
                // the sprite's rotation has to give its direction.
                const eng::Vec2 along = boss_parts::turnCW({0, -1}, b->getRotation());
                EXPECT_NEAR(dir.x, along.x, 1e-4f);
                EXPECT_NEAR(dir.y, along.y, 1e-4f);
                const eng::Vec2 toFighter = (eng::Vec2{240, 100} - b->getStartPos()).normalized();
                // The dot product of two unit vectors is the cosine of the angle between them. cos
                // 12 degrees is about 0.978, so a laser may miss the exact line to the fighter by
                // less than 12 degrees.
                EXPECT_GT(dir.dot(toFighter), std::cos(12.0f * 3.14159f / 180)) << "aimed";
                EXPECT_LT(dir.y, 0) << "the fighter is below";
            }
        }
    }
    // 360 frames are 6 s; the tolerance of one covers where the window falls within the firing
    // cycle.
    EXPECT_NEAR(straight, 6, 1) << "one straight shot a second";
    EXPECT_NEAR(lasers, 6, 1) << "one laser a second";
}

TEST_F(MultiPartBossTest, BossSixTurretsFireThroughItsTransition) {
    addActivePlayer(PLAYER_PLANE_01, {240, 100})->unscheduleAll();
    CBossSix* boss = addBoss<CBossSix>();
    ASSERT_TRUE(boss);
    stepUntil([&] { return boss->isCheck(); });
    // The band across the middle is the hit area.
    const eng::Rect box = boss->getCurBoundbox();
    EXPECT_FLOAT_EQ(box.size.width, 400);
    EXPECT_FLOAT_EQ(box.size.height, 60);
    boss->underAttack(boss->getHP());
    ASSERT_EQ(boss->getState(), CBossSix::STATE_TRANSITION1);
    int lasers = 0, spreads = 0;
    // Drops the spreads stage one had already fired, which would otherwise be counted as fired in
    // the transition.
    freshShots();
    for (int i = 0; i < 60 * 4; ++i) {
        engine.step(1);
        for (CBullet* b : freshShots()) {
            lasers += b->getData().nKind == BULLET_LASER;
            spreads += b->getData().nKind == BULLET_03;
        }
    }
    // Confirms that all 4 s lay inside the transition; only then do the counts below say anything
    // about it. Two turrets firing once a second give 8 lasers.
    EXPECT_EQ(boss->getState(), CBossSix::STATE_TRANSITION1);
    EXPECT_NEAR(lasers, 8, 2) << "two turrets, once a second";
    EXPECT_EQ(spreads, 0) << "the spreads stopped";
}

TEST_F(MultiPartBossTest, BossFourSweepsFromItsLeftTowerInStageTwo) {
    CBossFour* boss = addBoss<CBossFour>();
    ASSERT_TRUE(boss);
    stepUntil([&] { return boss->isCheck(); });
    boss->underAttack(boss->getHP());
    stepUntil([&] { return boss->getState() == CBossFour::STATE_STAGE2; });
    ASSERT_TRUE(isCurrent(boss, partNamed(boss, "Boss04_Body01")));
    std::vector<BULLET_DATA> sweep; // copies: the shots leave the screen
    int rings = 0;
    freshShots();
    for (int i = 0; i < 60 * 4; ++i) {
        engine.step(1);
        int ringShots = 0;
        for (CBullet* b : freshShots()) {
            // Shots at any other z-order are left out of both the ring and the sweep count.
            if (b->getLocalZOrder() != 35)
                continue;
            // The speed tells the two weapons apart: ring shots fly at exactly 300, while the
            // sweep stays between 150 and 250, as checked at the end.
            if (b->getData().fSpeed == 300)
                ++ringShots;
            else
                sweep.push_back(b->getData());
        }
        // Only a frame with exactly eight ring shots counts as a ring.
        rings += ringShots == 8;
    }
    EXPECT_EQ(rings, 2);
    // Nine shots are three steps of three. Shots 0 to 2 share heading 225, and shot 3 opens the
    // next step at 207.
    ASSERT_GE(sweep.size(), 9u);
    // Three shots per step; the step turns 18 degrees.
    const float first = CBullet::headingOf(sweep[0].direction);
    EXPECT_NEAR(first, 225, 0.01f) << "the sweep starts down-left";
    EXPECT_NEAR(CBullet::headingOf(sweep[2].direction), first, 0.01f);
    EXPECT_NEAR(CBullet::headingOf(sweep[3].direction), first - 18, 0.01f);
    EXPECT_FLOAT_EQ(sweep[0].fSpeed, sweep[2].fSpeed) << "one speed drawn per step";
    for (const BULLET_DATA& d : sweep) {
        EXPECT_GE(d.fSpeed, 150);
        EXPECT_LE(d.fSpeed, 250);
    }
}

TEST_F(MultiPartBossTest, PlayerShotsHitOnlyTheCurrentPartAndNotDuringTheEntry) {
    setMission(3);
    CBossThree* boss = addBoss<CBossThree>();
    ASSERT_TRUE(boss);
    // A shot straight up from the given point; a hit with it costs the boss 40 points, as the pool
    // check below shows.
    auto shootAt = [&](eng::Vec2 at) {
        return addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 40), BULLET_01, at);
    };
    // One second in, the boss is well inside its entry of about 510 frames.
    engine.step(60);
    freshShots();
    CBullet* early = shootAt(boss->getCurBoundbox().center());
    engine.step(2);
    EXPECT_EQ(early->getState(), CBullet::BULLET_STATE_FLYING) << "entering: not hit";
    // Taken away so that it cannot hit the boss later and spoil the exact damage count.
    early->removeSelf();

    stepUntil([&] { return boss->isCheck(); });
    boss->stopAllActions(); // hold it still
    freshShots();           // and no escort in the way
    const int hp = boss->getHP();
    // Beside the current part, still over the boss: the shot flies on.
    const eng::Rect part = boss->getCurBoundbox();
    // 30 to the right of the box at the same height, so only the box's width decides between this
    // shot and the next.
    CBullet* miss = shootAt({part.maxX() + 30, part.midY()});
    CBullet* hit = shootAt(boss->getCurBoundbox().center());
    engine.step(2);
    EXPECT_EQ(hit->getState(), CBullet::BULLET_STATE_REMOVE);
    EXPECT_EQ(miss->getState(), CBullet::BULLET_STATE_FLYING);
    // Exactly one hit of 40: neither the early shot nor the miss took anything.
    EXPECT_EQ(boss->getHP(), hp - 40);
    EXPECT_EQ(global().getBombPercentage(), 0) << "boss hits charge no bomb";
}

} // namespace
