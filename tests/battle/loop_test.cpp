// The battle loop at 60 frames per second: mission states, the scripts on
// the battle clock, lost fighters and failure.

#include "battle_fixture.h"

#include <numeric>
#include <vector>

namespace {

int airAppeared() {
    int n = 0;
    for (int kind = 0; kind < 8; ++kind)
        n += CGlobalData::getSingleton().getAirScoreByIndex(kind);
    return n;
}

int armyAppeared() {
    int n = 0;
    for (int kind = 0; kind < 8; kind += 2)
        n += CGlobalData::getSingleton().getArmyScoreByIndex(kind);
    return n;
}

/// The distinct states in the order they were seen.
struct StateTrail {
    std::vector<int> states;
    void note(int s) {
        if (states.empty() || states.back() != s)
            states.push_back(s);
    }
};

} // namespace

TEST_F(BattleTest, ClearRunsApproachLandingAndResultInOrder) {
    startBattle(1);
    ASSERT_NE(m_layer, nullptr);
    StateTrail trail;
    trail.note(m_layer->getState());
    waitForActiveFighter();
    step(60, true);
    global().setLevelClear(true);

    CPlayerSprite* fighter = m_layer->getPlayer();
    step(1, true, [&] { trail.note(m_layer->getState()); });
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_APPROACH);
    EXPECT_EQ(fighter->getCurState(), CPlayerSprite::PLAYER_STATE_AUTO_FLY);
    EXPECT_EQ(fighter->getLocalZOrder(), 20);
    ASSERT_NE(node("Airport.png"), nullptr);
    EXPECT_TRUE(node("Airport.png")->isVisible()) << "mission 1 shows its airport";

    // The airport scrolls in at map speed, the fighter lands, 2 s later the
    // panel opens and the (empty) reward is counted up.
    const float clock = m_layer->getLevelTime();
    step(60 * 20, true, [&] { trail.note(m_layer->getState()); });
    EXPECT_EQ(trail.states, (std::vector<int>{2, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(m_layer->getLevelTime(), clock) << "the battle clock runs only in the waves";
    EXPECT_TRUE(node("MainBG.png")->isVisible());
    EXPECT_TRUE(item("%sTouchBack.png")->isVisible());
    EXPECT_FALSE(item("Pause.png")->isVisible());
    EXPECT_EQ(fighter->getCurState(), CPlayerSprite::PLAYER_STATE_ARRIVED);
}

TEST_F(BattleTest, AirportOfMissionsOtherThanOneAndFiveIsHidden) {
    startBattle(2);
    waitForActiveFighter();
    global().setLevelClear(true);
    step(1, true);
    ASSERT_NE(node("Airport.png"), nullptr);
    EXPECT_FALSE(node("Airport.png")->isVisible());
    step(60 * 20, true);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_FINISHED);
}

TEST_F(BattleTest, ThreeFightersLostEndInFailure) {
    startBattle(1);
    StateTrail trail;
    trail.note(m_layer->getState());
    std::vector<int> lives;
    for (int fighter = 0; fighter < 3; ++fighter) {
        waitForActiveFighter();
        lives.push_back(global().getLife());
        m_layer->getPlayer()->underAttack(1000000);
        EXPECT_TRUE(m_layer->getPlayer()->isDead());
        // The explosion plays out, then the loop takes the next life or gives up.
        step(120, true, [&] { trail.note(m_layer->getState()); });
    }
    EXPECT_EQ(lives, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(trail.states, (std::vector<int>{2, 7}));
    EXPECT_TRUE(eng::Director::get().isPaused());
    EXPECT_FALSE(item("Pause.png")->isEnabled());
    EXPECT_FALSE(item("SupperBomb.png")->isEnabled());
    EXPECT_TRUE(node("MainBG.png")->isVisible());
    EXPECT_EQ(global().getLife(), 0);

    // Paused for good: the count-up waits for the back button.
    // The battle loop stands: its game clock does not move.
    const float clock = global().getGameTime();
    step(120);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_RESULT);
    EXPECT_FLOAT_EQ(global().getGameTime(), clock);
}

TEST_F(BattleTest, LostFighterKeepsChargeAndHeldItemButNotRockets) {
    startBattle(1);
    waitForActiveFighter();
    for (int i = 0; i < 10; ++i)
        global().addBombPercentage();
    global().setHoldItem(ITEM_SHIELD_TAKEN);
    global().addRocket(7);

    CPlayerSprite* first = m_layer->getPlayer();
    first->underAttack(1000000);
    for (int i = 0; i < 120 && m_layer->getPlayer() == first; ++i)
        step(1, true);

    CPlayerSprite* second = m_layer->getPlayer();
    ASSERT_NE(second, first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getCurState(), CPlayerSprite::PLAYER_STATE_ENTERING);
    EXPECT_EQ(second->getParent(), m_layer);
    EXPECT_EQ(second->getLocalZOrder(), 42);
    EXPECT_EQ(global().getRocket(), 0);
    EXPECT_FLOAT_EQ(global().getBombPercentage(), 5.0f);
    EXPECT_EQ(global().getHoldItem(), ITEM_SHIELD_TAKEN);
    EXPECT_EQ(global().getLife(), 1);
    step(1, true);
    EXPECT_EQ(lifeLabel()->getString(), "1");
    EXPECT_EQ(rocketLabel()->getString(), "00");
}

TEST_F(BattleTest, ScriptsSpawnOnTheBattleClockOneOfEachPerFrame) {
    // The scripts as drawn at set-up: the spawner must follow them exactly.
    std::vector<FLY_DATA> fly;
    std::vector<LAND_DATA> land;
    startBattleWithScripts(1, fly, land);
    ASSERT_EQ(fly.size(), 192u);
    ASSERT_EQ(land.size(), 16u);

    size_t nextFly = 0, nextLand = 0;
    int frames = 0, air = 0, army = 0;
    bool bossStateSeen = false;
    while (m_layer->getState() == GameScene::LEVEL_STATE_WAVES && frames < 60 * 130) {
        step(1, true);
        ++frames;
        const float t = m_layer->getLevelTime();
        // A record comes out once the clock is strictly past its time, the
        // first remaining one only.
        const int expectAir = nextFly < fly.size() && t > fly[nextFly].fTime ? 1 : 0;
        const int expectArmy = nextLand < land.size() && t > land[nextLand].fTime ? 1 : 0;
        ASSERT_EQ(airAppeared() - air, expectAir) << "frame " << frames << " at " << t << " s";
        ASSERT_EQ(armyAppeared() - army, expectArmy) << "frame " << frames << " at " << t << " s";
        nextFly += static_cast<size_t>(expectAir);
        nextLand += static_cast<size_t>(expectArmy);
        air = airAppeared();
        army = armyAppeared();
        bossStateSeen = m_layer->getState() == GameScene::LEVEL_STATE_BOSS;
    }
    EXPECT_TRUE(bossStateSeen);
    EXPECT_GT(m_layer->getLevelTime(), 120.0f);
    EXPECT_LT(m_layer->getLevelTime(), 120.0f + 1.5f / 60);
    EXPECT_EQ(air, 192) << "every scripted aircraft comes before the boss";
    EXPECT_EQ(army, 16);
    EXPECT_EQ(nextFly, fly.size()) << "the aircraft script is used up";

    // The boss fight: no more spawns, the clock stands, the drop time is renewed.
    const float clock = m_layer->getLevelTime();
    step(120, true);
    EXPECT_FLOAT_EQ(m_layer->getLevelTime(), clock);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_BOSS);
    EXPECT_FALSE(global().isDropItem());
}

TEST_F(BattleTest, EndlessCycleRestartsTheWaves) {
    startBattle(8);
    step(300, true);
    const float firstCycle = m_layer->getLevelTime();
    const int firstCycleAircraft = airAppeared();
    ASSERT_GT(firstCycleAircraft, 0);
    global().resetEndlessData();
    step(1, true);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_WAVES);
    EXPECT_LT(m_layer->getLevelTime(), 0.02f);
    EXPECT_FALSE(global().isRefreshEndlessData());
    // The scripts start again from their first record: as many aircraft come
    // as in the same time of the first cycle.
    const int before = airAppeared();
    for (int i = 0; i < 400 && m_layer->getLevelTime() < firstCycle; ++i)
        step(1, true);
    EXPECT_EQ(airAppeared() - before, firstCycleAircraft);
}
