// The running mission's capped counters, the drop timer, the endless-mission
// bookkeeping and the rating-prompt timer.

#include "StateFixture.h"

#include <cstdint>
#include <functional>

TEST_F(StateTest, ResetLevelScoreStartsABattle) {
    CGlobalData& g = gd();
    g.addRocket(4);
    g.reduceLife();
    g.addScore(500);
    g.addBombPercentage();
    g.setHoldItem(3);
    g.setLevelClear(true);
    g.addAirScore(ENEMY_PLANE_02);
    g.addDesArmyScore(ARMY_UNIT_08);
    g.setIsWingman(true);

    g.resetLevelScore();
    EXPECT_FALSE(g.isExistWingman());
    EXPECT_EQ(g.getRocket(), 0);
    EXPECT_EQ(g.getLife(), 3);
    EXPECT_EQ(g.getCurScore(), 0);
    EXPECT_EQ(g.getBombPercentage(), 0.0f);
    EXPECT_EQ(g.getHoldItem(), 0);
    EXPECT_FALSE(g.isLevelClear());
    for (int kind = 0; kind < 8; ++kind) {
        EXPECT_EQ(g.getAirScoreByIndex(kind), 0);
        EXPECT_EQ(g.getDesArmyScoreByIndex(kind), 0);
    }
}

TEST_F(StateTest, CountersStayWithinTheirBounds) {
    struct Case {
        const char* what;
        std::function<void(CGlobalData&)> act;
        std::function<int(const CGlobalData&)> read;
        int expected;
    };
    const auto rockets = [](const CGlobalData& g) {
        return g.getRocket();
    };
    const auto lives = [](const CGlobalData& g) {
        return g.getLife();
    };
    const Case cases[] = {
        {"addRocket(200)", [](CGlobalData& g) { g.addRocket(200); }, rockets, 99},
        {"rockets 98 + 1", [](CGlobalData& g) { g.addRocket(98), g.addRocket(1); }, rockets, 99},
        {"reduceRocket below 0", [](CGlobalData& g) { g.addRocket(3), g.reduceRocket(5); }, rockets,
         0},
        {"reduceRocket(2) of 3", [](CGlobalData& g) { g.addRocket(3), g.reduceRocket(2); }, rockets,
         1},
        {"resetPlayerData", [](CGlobalData& g) { g.addRocket(7), g.resetPlayerData(); }, rockets,
         0},
        {"addLife(10) from 3", [](CGlobalData& g) { g.addLife(10); }, lives, 9},
        {"addLife(6) from 3", [](CGlobalData& g) { g.addLife(6); }, lives, 9},
        {"addLife(1) from 3", [](CGlobalData& g) { g.addLife(1); }, lives, 4},
        {"reduceLife at 0",
         [](CGlobalData& g) {
             for (int i = 0; i < 5; ++i)
                 g.reduceLife();
         },
         lives, 0},
    };
    for (const Case& c : cases) {
        gd().resetLevelScore();
        c.act(gd());
        EXPECT_EQ(c.read(gd()), c.expected) << c.what;
    }
}

TEST_F(StateTest, BombChargeStopsAtExactlyOneHundred) {
    CGlobalData& g = gd();
    g.resetLevelScore();
    for (int i = 0; i < 199; ++i)
        g.addBombPercentage();
    EXPECT_EQ(g.getBombPercentage(), 99.5f);
    g.addBombPercentage();
    g.addBombPercentage();
    EXPECT_EQ(g.getBombPercentage(), 100.0f);
    g.resetBombPercentage();
    EXPECT_EQ(g.getBombPercentage(), 0.0f);
}

TEST_F(StateTest, PickupDropNeedsSixWholeSecondsOfBattleTime) {
    CGlobalData& g = gd();
    g.recordDropTime();
    g.upDateGameTime(5.9f);
    EXPECT_FALSE(g.isDropItem()) << "5.9 s counts as 5 whole seconds";
    g.upDateGameTime(0.1f);
    EXPECT_TRUE(g.isDropItem());
    g.recordDropTime();
    EXPECT_FALSE(g.isDropItem());
    g.upDateGameTime(100.0f);
    EXPECT_TRUE(g.isDropItem());
}

TEST_F(StateTest, EndlessMissionBookkeeping) {
    CGlobalData& g = gd();
    EXPECT_EQ(g.getEndlessNum(), 0);
    EXPECT_FALSE(g.isRefreshEndlessData());
    g.setEndlessBossID(4);
    g.resetEndlessData();
    g.resetEndlessData();
    EXPECT_EQ(g.getEndlessBossID(), 4);
    EXPECT_EQ(g.getEndlessNum(), 2);
    EXPECT_TRUE(g.isRefreshEndlessData());
    g.resetRefreshData(false);
    EXPECT_FALSE(g.isRefreshEndlessData());
    g.resetLevelScore(); // a new battle does not touch the endless count
    EXPECT_EQ(g.getEndlessNum(), 2);
}

TEST_F(StateTest, RatingPromptTimerAcrossTheClockWrap) {
    // Each row is a fresh timer: the first check at `first`, then checks at
    // the given later times (ms, 32-bit and wrapping) with the answers.
    struct Check {
        uint32_t now;
        bool due;
    };
    struct Case {
        const char* what;
        uint32_t first;
        std::vector<Check> checks;
    };
    const Case cases[] = {
        {"5 minutes, then every 15",
         1000000,
         {{1000000, false}, {1300000, false}, {1300001, true}, {2200001, false}, {2200002, true}}},
        {"first check early in the clock", 1000, {{301000, false}, {301001, true}}},
        {"across the signed boundary",
         0x7FFFFF00u,
         {{0x7FFFFF00u + 300000u, false}, {0x7FFFFF00u + 300001u, true}}},
        {"across the wrap", 0xFFFFFF00u, {{0xFFFFFF00u + 300001u, true}, {0x00100000u, false}}},
        // now - 600000 would be the "never checked" mark itself.
        {"first check at 599999", 599999, {{599999u + 300001u, true}}},
        // Without care the prompt at 0xFFFFFFFF would leave the mark "never
        // checked" behind and restart the 5-minute wait; it counts 1 ms early.
        {"prompt at the largest clock value",
         0xFFFFFFFFu - 300001u,
         {{0xFFFFFFFFu, true}, {0xFFFFFFFFu + 899999u, false}, {0xFFFFFFFFu + 900000u, true}}},
        // A clock set back (a time-sync correction) means "not yet", however
        // little or much it went back.
        {"clock set back 1 ms behind the first mark", 1000000, {{399999, false}, {1300001, true}}},
        {"clock set back after a prompt",
         1000000,
         {{1300001, true}, {1300000, false}, {100, false}, {2200002, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gd().reloadFromStore(); // a new process: the timer is not saved
        EXPECT_FALSE(gd().isComment(c.first)) << "the first check never prompts";
        for (const Check& check : c.checks)
            EXPECT_EQ(gd().isComment(check.now), check.due) << check.now;
    }
}
