// The boss time of a mission: the warning, the boss, and the landing once it
// is beaten.

#include "battle_fixture.h"
#include "enemies/CBoss.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"

namespace {

/// Removes enemy fire only, so the boss and its aircraft stay in the battle.
void sweepShots(eng::Node* layer) {
    // Iterates over a copy, because removeFromParent changes the layer's own child list and would
    // upset a loop running over it. Only direct children with one of the two tags go; the node
    // under TAG_BOSS stays.
    const std::vector<eng::Node*> children = layer->getChildren();
    for (eng::Node* child : children)
        if (child->getTag() == TAG_ENEMY_BULLET || child->getTag() == TAG_ENEMY_PLANE)
            child->removeFromParent(true);
}

} // namespace

TEST_F(BattleTest, MissionOneBossComesAtItsTimeAndItsEndLandsTheFighter) {
    startBattle(1);
    ASSERT_NE(m_layer, nullptr);
    waitForActiveFighter();
    // Stops half a second short of the boss time. The recorded sounds are cleared there, so the
    // warning counted below can only come from the last moments of the waves.
    while (m_layer->getLevelTime() < global().getCurLevelData().fBossTime - 0.5f)
        step(1, true);
    engine().audio().clear();
    while (m_layer->getState() == GameScene::LEVEL_STATE_WAVES) {
        engine().step(1);
        sweepShots(m_layer);
    }
    ASSERT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_BOSS);
    eng::Node* boss = m_layer->getChildByTag(TAG_BOSS);
    ASSERT_NE(boss, nullptr) << "the commando wave came";
    EXPECT_EQ(boss->getLocalZOrder(), 34);
    // The cast is unchecked, so it relies on mission 1 putting a CBoss under TAG_BOSS.
    EXPECT_EQ(static_cast<CBoss*>(boss)->getKind(), BOSS_01);
    EXPECT_EQ(engine().audio().count("playEffect", "sounds/Warning.ogg"), 1u);

    // About 31 s of commandos (shot down here or not), then the approach.
    int frames = 0;
    // The cap of 2400 frames (40 s) turns a boss fight that never ends into a failed state check
    // instead of a hanging test.
    while (m_layer->getState() == GameScene::LEVEL_STATE_BOSS && frames < 60 * 40) {
        // Puts the fighter back on the same spot before each frame, so the run doesn't depend on
        // where it drifts.
        m_layer->getPlayer()->setPosition(240, 100);
        engine().step(1);
        sweepShots(m_layer);
        ++frames;
    }
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_APPROACH);
    // 31 s are 1860 frames; the tolerance of 90 accepts 1770 to 1950, that is 1.5 s either way.
    EXPECT_NEAR(frames, 31 * 60, 90);
    // The game itself has to set this flag here; the landing tests set it by hand.
    EXPECT_TRUE(global().isLevelClear());
}

TEST_F(BattleTest, EachMissionBringsItsOwnBossAtTheBossTime) {
    // The endless mission draws one of the machine bosses and records it.
    for (int mission = 2; mission <= 8; ++mission) {
        startBattle(mission);
        ASSERT_NE(m_layer, nullptr);
        while (m_layer->getState() == GameScene::LEVEL_STATE_WAVES) {
            engine().step(1);
            sweepShots(m_layer);
        }
        eng::Node* boss = m_layer->getChildByTag(TAG_BOSS);
        ASSERT_NE(boss, nullptr) << "mission " << mission;
        EXPECT_EQ(boss->getLocalZOrder(), 34);
        // Missions 2 to 7 must bring the boss of their own number. For mission 8 the expected kind
        // is whatever the game recorded.
        const int kind = mission == 8 ? global().getEndlessBossID() : mission;
        // Ordered by kind, starting at 2: kind 2 reads index 0 and kind 7 reads index 5.
        const bool right[] = {
            dynamic_cast<CBossTwo*>(boss) != nullptr,  dynamic_cast<CBossThree*>(boss) != nullptr,
            dynamic_cast<CBossFour*>(boss) != nullptr, dynamic_cast<CBossFive*>(boss) != nullptr,
            dynamic_cast<CBossSix*>(boss) != nullptr,  dynamic_cast<CBossSeven*>(boss) != nullptr};
        // Both bounds are asserted, not just expected, because a kind outside 2 to 7 would index
        // past the array.
        ASSERT_GE(kind, 2) << "mission " << mission;
        ASSERT_LE(kind, 7) << "mission " << mission;
        EXPECT_TRUE(right[kind - 2]) << "mission " << mission;
        // Only the seventh boss brings drones.
        EXPECT_EQ(m_layer->getChildByTag(TAG_DRONE) != nullptr, kind == 7) << "mission " << mission;
    }
}

TEST_F(BattleTest, TheLevelMusicLoopsAndAMachineBossPlaysItsOwnOnce) {
    using Call = eng::RecordingAudio::Call;
    struct Case {
        int mission;
        std::vector<Call> music; // from the set-up until the boss has come
    } const cases[] = {
        // The commandos keep the level's music.
        {1, {{"playMusic", "sounds/Level01.ogg", true}}},
        {2,
         {{"playMusic", "sounds/Level01.ogg", true},
          {"stopMusic", "", false},
          {"playMusic", "sounds/Boss01.ogg", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission);
        // Cleared before the set-up, so the level music started there is part of what is heard,
        // and nothing from the previous case is.
        engine().audio().clear();
        startBattle(c.mission);
        ASSERT_NE(m_layer, nullptr);
        while (m_layer->getState() == GameScene::LEVEL_STATE_WAVES) {
            engine().step(1);
            sweepShots(m_layer);
        }
        // One more second after the waves end, so that music started with the boss's arrival is
        // recorded too.
        step(60, false, [this] { sweepShots(m_layer); });
        ASSERT_NE(m_layer->getChildByTag(TAG_BOSS), nullptr);
        // Compared as text, so that a failure prints the whole sequence in order.
        std::vector<std::string> heard, expected;
        auto describe = [](const Call& call) {
            return call.op + " " + call.path + (call.loop ? " looping" : "");
        };
        // Sound effects and other calls are left out; only starting and stopping music counts, in
        // the order it happened.
        for (const Call& call : engine().audio().calls())
            if (call.op == "playMusic" || call.op == "stopMusic")
                heard.push_back(describe(call));
        for (const Call& call : c.music)
            expected.push_back(describe(call));
        EXPECT_EQ(heard, expected);
    }
}

TEST(EndlessBossTest, EveryDrawBringsOneOfTheMachineBosses) {
    // The expected kinds fit six equal shares of the range: 0.16 * 6 = 0.96 still gives kind 2,
    // 0.17 * 6 = 1.02 gives 3, and 0.84 * 6 = 5.04 gives 7. A draw of 1 would land on 8 without a
    // limit.
    struct Case {
        float r;
        int kind;
    } cases[] = {{0.0f, 2},
                 {0.16f, 2},
                 {0.17f, 3},
                 {0.5f, 5},
                 {0.84f, 7},
                 {0.9999f, 7},
                 // The largest draws round to exactly 1: still a boss, the last one.
                 {1.0f, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(GameScene::endlessBossKind(c.r), c.kind) << "r = " << c.r;
}
