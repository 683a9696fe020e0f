// Kill counts, the destroy percentage, the reward of a cleared mission, the
// count-up that moves it, and the booking into the store.

#include "StateFixture.h"

#include <algorithm>

namespace {

// A battle in which `appeared` aircraft of kind 0 came and `destroyed` fell.
void fly(CGlobalData& g, int appeared, int destroyed) {
    // The reset also clears the score and the cleared flag, so a test has to call setLevelClear
    // and addScore after this helper.
    g.resetLevelScore();
    for (int i = 0; i < appeared; ++i)
        g.addAirScore(ENEMY_PLANE_01);
    for (int i = 0; i < destroyed; ++i)
        g.addDesAirScore(ENEMY_PLANE_01);
}

} // namespace

// Appeared and destroyed are separate counts, and neither needs the other: the gunship is counted
// as destroyed although it never appeared. Aircraft have one entry per kind, while ground kinds
// share one entry per pair.
TEST_F(StateTest, KillCountsByKind) {
    CGlobalData& g = gd();
    g.resetLevelScore();
    g.addAirScore(ENEMY_HEAVY_PLANE);
    g.addAirScore(ENEMY_MINE); // mines are never counted
    g.addDesAirScore(ENEMY_MINE);
    // A kind below the range must be ignored. No entry can be read back for -1, so only the sum
    // over all eight aircraft entries at the end can show a stray count.
    g.addAirScore(-1);
    g.addDesAirScore(ENEMY_HELI_GUNSHIP);
    g.addArmyScore(ARMY_UNIT_05);
    g.addArmyScore(ARMY_UNIT_06); // kinds 4 and 5 share entry 2
    g.addDesArmyScore(ARMY_UNIT_08);
    // Ground kinds end at 7. Kinds 8 and 9 must be dropped, and reading entry 8 gives 0.
    g.addArmyScore(8);
    g.addDesArmyScore(9);

    EXPECT_EQ(g.getAirScoreByIndex(ENEMY_HEAVY_PLANE), 1);
    EXPECT_EQ(g.getAirScoreByIndex(ENEMY_MINE), 0);
    EXPECT_EQ(g.getDesAirScoreByIndex(ENEMY_MINE), 0);
    EXPECT_EQ(g.getDesAirScoreByIndex(ENEMY_HELI_GUNSHIP), 1);
    EXPECT_EQ(g.getArmyScoreByIndex(ARMY_UNIT_05), 2);
    EXPECT_EQ(g.getArmyScoreByIndex(ARMY_UNIT_06), 2);
    EXPECT_EQ(g.getArmyScoreByIndex(ARMY_UNIT_07), 0);
    // Recorded as ARMY_UNIT_08 but read as ARMY_UNIT_07, which shows that destroyed counts share
    // entries by pair just as appeared counts do.
    EXPECT_EQ(g.getDesArmyScoreByIndex(ARMY_UNIT_07), 1);
    EXPECT_EQ(g.getArmyScoreByIndex(8), 0);
    int appeared = 0;
    for (int kind = 0; kind < 8; ++kind)
        appeared += g.getAirScoreByIndex(kind);
    EXPECT_EQ(appeared, 1) << "only the heavy aircraft counted as appeared";
}

TEST_F(StateTest, DestroyPercentage) {
    struct Case {
        int appeared, destroyed, percent;
    };
    const Case cases[] = {
        {0, 0, 0}, // nothing appeared: no share, and no division by zero
        {0, 3, 0}, // destroyed without having been counted
        {100, 79, 79}, {3, 2, 66}, {3, 3, 100}, {2, 5, 100},
    };
    for (const Case& c : cases) {
        fly(gd(), c.appeared, c.destroyed);
        EXPECT_EQ(gd().getDesPercentage(), c.percent) << c.destroyed << " of " << c.appeared;
    }
    // Ground units count alongside aircraft.
    CGlobalData& g = gd();
    // One aircraft appeared and fell, then one ground unit appeared and survived: 1 of 2 is 50 %.
    fly(g, 1, 1);
    g.addArmyScore(ARMY_UNIT_01);
    EXPECT_EQ(g.getDesPercentage(), 50);
}

// A cleared mission is worth 1 point from 80 %, 2 in the nineties and 3 at 100 %, less the points
// it has already earned and never below 0. The reward score is 10 for each destroyed unit,
// whatever was earned before. At 100 % with 2 already earned, that gives 3 - 2 = 1 point and 1000
// score. A failed or endless mission gives neither.
TEST_F(StateTest, RewardOfAMission) {
    struct Case {
        const char* what;
        int earnedBefore; // E, stored under "LevelNNPoint"
        int level;
        bool cleared;
        int appeared, destroyed;
        int rewardPoint, rewardScore, earnedAfter;
    };
    const Case cases[] = {
        {"79 %", 0, 1, true, 100, 79, 0, 790, 0},
        {"80 %", 0, 1, true, 100, 80, 1, 800, 1},
        {"100 %", 0, 2, true, 100, 100, 3, 1000, 3},
        {"93 % first clear", 0, 7, true, 100, 93, 2, 930, 2},
        {"100 % after 2 earned", 2, 3, true, 100, 100, 1, 1000, 3},
        {"89 % after 1 earned", 1, 3, true, 100, 89, 0, 890, 1},
        {"E = 3 earns no more", 3, 4, true, 100, 100, 0, 1000, 3},
        {"failed mission", 0, 1, false, 100, 100, 0, 0, 0},
        {"endless mission", 0, 8, true, 100, 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char key[16];
        std::snprintf(key, sizeof key, "Level%02dPoint", c.level);
        CGlobalData& g = restartWith([&](eng::Settings& s) {
            s.setBool("isExisted", true);
            // The endless mission has no point entry, so nothing is stored for it here or read
            // back below.
            if (c.level <= 7)
                s.setInt(key, c.earnedBefore);
        });
        fly(g, c.appeared, c.destroyed);
        if (c.cleared)
            g.setLevelClear(true);
        // The reward depends on the kill counts and the cleared flag, so both must be set before
        // this call.
        g.countCurLevelReward(c.level);
        EXPECT_EQ(g.getCurRewardPoint(), c.rewardPoint);
        EXPECT_EQ(g.getCurRewardScore(), c.rewardScore);

        g.convertAllRewardScore();
        EXPECT_EQ(g.getCurPoint(), c.rewardPoint);
        g.setRewardByLevel(c.level);
        // The file is read afresh, so this also proves that the booking was flushed. The default
        // of -1 tells a missing key from a stored 0.
        if (c.level <= 7) {
            EXPECT_EQ(onDisk().getInt(key, -1), c.earnedAfter);
        }
        // restartWith adds to whatever the file already holds, so without this the next row would
        // inherit the point balance and scores of this one.
        std::filesystem::remove(path());
    }
}

// Each call moves at most 100 score and one point. It returns true only when nothing was left to
// move, so the third call, which moves the last 50, still returns false and the fourth is the
// first to return true. Further calls change nothing.
TEST_F(StateTest, CountUpMovesTheRewardStepByStep) {
    CGlobalData& g = gd();
    fly(g, 27, 25); // 92 %: 2 points, reward score 250
    g.setLevelClear(true);
    g.addScore(1000);
    g.countCurLevelReward(1);
    ASSERT_EQ(g.getCurRewardScore(), 250);
    ASSERT_EQ(g.getCurRewardPoint(), 2);

    struct Step {
        bool done;
        int score, point, rewardLeft, pointsLeft;
    };
    const Step steps[] = {
        {false, 1100, 1, 150, 1}, {false, 1200, 2, 50, 0}, {false, 1250, 2, 0, 0},
        {true, 1250, 2, 0, 0},    {true, 1250, 2, 0, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(g.convertRewardScore(), s.done);
        EXPECT_EQ(g.getCurScore(), s.score);
        EXPECT_EQ(g.getCurPoint(), s.point);
        EXPECT_EQ(g.getCurRewardScore(), s.rewardLeft);
        EXPECT_EQ(g.getCurRewardPoint(), s.pointsLeft);
    }
}

// Score and points run out independently. The first call takes all 30 score but just one of the 3
// points, so the count-up is not finished while points remain.
TEST_F(StateTest, CountUpOfPointsOutlastsTheScore) {
    CGlobalData& g = gd();
    fly(g, 3, 3); // 100 %: 3 points, but only 30 reward score
    g.setLevelClear(true);
    g.countCurLevelReward(5);
    EXPECT_FALSE(g.convertRewardScore());
    EXPECT_EQ(g.getCurRewardScore(), 0);
    EXPECT_EQ(g.getCurRewardPoint(), 2);
    g.convertAllRewardScore();
    EXPECT_EQ(g.getCurScore(), 30);
    EXPECT_EQ(g.getCurPoint(), 3);
    EXPECT_TRUE(g.convertRewardScore());
}

// The plays run in order on one state, so each row builds on the bests before it. The total is the
// sum of the best scores, not of all plays: 7000 replaces 5000, and the endless 900 then makes
// 7900.
TEST_F(StateTest, BookingKeepsTheBestScore) {
    CGlobalData& g = gd();
    struct Play {
        int level, score, best, total;
        int secondOnDisk; // "Level02Score" in the file afterwards
    };
    const Play plays[] = {
        {2, 5000, 5000, 5000, 5000},
        {2, 3000, 5000, 5000, 5000}, // a lower score leaves the best
        {2, 7000, 7000, 7000, 7000},
        {8, 900, 900, 7900, 7000}, // the endless mission books its best score only
        {0, 99999, 0, 7900, 7000}, // no such mission
        {9, 99999, 0, 7900, 7000},
    };
    for (const Play& p : plays) {
        SCOPED_TRACE(testing::Message() << "mission " << p.level << ", score " << p.score);
        g.resetLevelScore(); // failed: no reward, yet the score is booked
        g.addScore(p.score);
        g.countCurLevelReward(p.level);
        g.setRewardByLevel(p.level);
        EXPECT_EQ(g.getScoreByLevel(p.level), p.best);
        EXPECT_EQ(g.getTotalScore(), p.total);
        EXPECT_EQ(onDisk().getInt("Level02Score", -1), p.secondOnDisk);
    }
    EXPECT_EQ(onDisk().getInt("Level08Score", -1), 900);
    EXPECT_FALSE(onDisk().hasKey("Level08Point"));
    EXPECT_FALSE(onDisk().hasKey("Level00Score"));
    EXPECT_FALSE(onDisk().hasKey("Level09Score"));
}

// At 90 % the mission is worth 2 points and 1 is already stored, so 1 is new: the mission's entry
// goes from 1 to 2 and the player's balance from 4 to 5 in all three cases.
TEST_F(StateTest, EarnedPointsAreBookedWhetherOrNotTheBestScoreImproves) {
    // A second clear of mission 3 at 90 %: one more point (the second), and a
    // score of 900 from the reward. Only the first case beats the best.
    struct Case {
        const char* what;
        int bestBefore;
    } const cases[] = {{"best beaten", 500}, {"best equalled", 900}, {"best kept", 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGlobalData& g = restartWith([&](eng::Settings& s) {
            s.setBool("isExisted", true);
            s.setInt("Level03Score", c.bestBefore);
            s.setInt("Level03Point", 1);
            s.setInt("PlayerPoint", 4);
        });
        fly(g, 100, 90);
        g.setLevelClear(true);
        g.countCurLevelReward(3);
        g.convertAllRewardScore();
        ASSERT_EQ(g.getCurScore(), 900);
        g.setRewardByLevel(3);

        // The restart drops everything that was not flushed, so the checks below see only what the
        // booking itself saved.
        const CGlobalData& again = restart();
        EXPECT_EQ(again.getScoreByLevel(3), std::max(c.bestBefore, 900));
        EXPECT_EQ(onDisk().getInt("Level03Point", -1), 2);
        EXPECT_EQ(again.getPlayerPoint(), 5);
        std::filesystem::remove(path());
    }
}

// Nothing here flushes explicitly, so the balance survives the restart only if setRewardByLevel
// writes it. Ten of ten gives 3 points and 10 * 10 = 100 score.
TEST_F(StateTest, BookingStoresThePointBalance) {
    CGlobalData& g = gd();
    fly(g, 10, 10);
    g.setLevelClear(true);
    g.countCurLevelReward(6);
    g.convertAllRewardScore();
    g.setRewardByLevel(6);
    const CGlobalData& again = restart();
    EXPECT_EQ(again.getPlayerPoint(), 3);
    EXPECT_EQ(again.getScoreByLevel(6), 100);
    EXPECT_EQ(onDisk().getInt("Level06Point", -1), 3);
}
