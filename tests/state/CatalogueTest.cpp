// The kind catalogues, and the fighter's record adjusted by the upgrade
// points and the difficulty.

#include "StateFixture.h"

// Sets upgrade points, difficulty or a level on the game data that gd() returns, then compares
// whole records read back from it. getDataByKind is overloaded on the kind's enum type, so the
// argument's type picks the catalogue. The fighter's record follows the points and difficulty in
// force at the call, so the setters have to run first.
TEST_F(StateTest, FighterIsAdjustedByUpgradePointsAndDifficulty) {
    struct Case {
        int speedPoints, armorPoints, attackPoints, bonusPoints;
        float difficulty;
        PLAYER_DATA expected; // kind, speed, armour, attack, bonus, hit points, pictures
    };
    // Each speed point adds 22.5 to the base of 750, and the sum is cut to a whole number: 5
    // points give 862.5, kept as 862. Armour and bonus equal their points; attack is 5 plus its
    // points. Difficulty takes away up to half of the 100 hit points: 0.3 leaves 100 - 15 = 85.
    const Case cases[] = {
        {5, 5, 5, 5, 0.0f, {0, 862, 5, 10, 5, 100, 1}}, // first-run configuration: 750 + 112.5
        {20, 0, 0, 0, 0.0f, {0, 1200, 0, 5, 0, 100, 1}},
        {0, 20, 20, 20, 0.0f, {0, 750, 20, 25, 20, 100, 1}},
        {5, 5, 5, 5, 0.5f, {0, 862, 5, 10, 5, 75, 1}},
        {5, 5, 5, 5, 0.3f, {0, 862, 5, 10, 5, 85, 1}},
        {1, 5, 5, 5, 1.0f, {0, 772, 5, 10, 5, 50, 1}}, // 772.5 cut toward zero
    };
    CGlobalData& g = gd();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "speed " << c.speedPoints << ", difficulty " << c.difficulty);
        g.setPlayerSpeed(c.speedPoints);
        g.setPlayerArmor(c.armorPoints);
        g.setPlayerAttack(c.attackPoints);
        g.setPlayerBouns(c.bonusPoints);
        g.setDifficultyVolume(c.difficulty);
        for (int kind = PLAYER_PLANE_01; kind <= PLAYER_PLANE_06; ++kind) {
            // The six fighters share these numbers; only the kind and the picture, one above the
            // kind, differ.
            PLAYER_DATA want = c.expected;
            want.nKind = kind;
            want.nPlaneNum = kind + 1;
            EXPECT_EQ(g.getDataByKind(static_cast<PLAYER_KINDS>(kind)), want) << "kind " << kind;
        }
    }
}

TEST_F(StateTest, FighterAdjustmentLeavesTheCatalogueUnchanged) {
    CGlobalData& g = gd();
    // If the adjustment were written back into the catalogue, the second call would add the points
    // again, and setting them to zero below would not bring back the base values.
    const PLAYER_DATA first = g.getDataByKind(PLAYER_PLANE_03);
    EXPECT_EQ(g.getDataByKind(PLAYER_PLANE_03), first) << "asking twice gives the same record";
    g.setPlayerArmor(0);
    g.setPlayerAttack(0);
    g.setPlayerSpeed(0);
    g.setPlayerBouns(0);
    EXPECT_EQ(g.getDataByKind(PLAYER_PLANE_03), (PLAYER_DATA{2, 750, 0, 5, 0, 100, 3}));
    // An unknown kind: a record of zeros, still adjusted.
    EXPECT_EQ(g.getDataByKind(static_cast<PLAYER_KINDS>(6)), (PLAYER_DATA{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(StateTest, EnemyCatalogue) {
    // The second number is not always the kind plus one: kinds 4 to 7 have 7, 8, 5 and 6.
    const ENEMY_DATA expected[] = {
        {0, 1, 50, 500.0f, 10, 13},  {1, 2, 50, 500.0f, 10, 13},   {2, 3, 50, 500.0f, 10, 13},
        {3, 4, 50, 500.0f, 10, 13},  {4, 7, 100, 200.0f, 450, 13}, {5, 8, 100, 200.0f, 200, 13},
        {6, 5, 100, 50.0f, 150, 13}, {7, 6, 130, 150.0f, 400, 27}, {8, 9, 50, 60.0f, 66, 20},
    };
    for (const ENEMY_DATA& e : expected)
        EXPECT_EQ(gd().getDataByKind(static_cast<ENEMY_KINDS>(e.nKind)), e) << e.nKind;
    EXPECT_EQ(gd().getDataByKind(static_cast<ENEMY_KINDS>(9)), ENEMY_DATA{});
    EXPECT_EQ(gd().getDataByKind(static_cast<ENEMY_KINDS>(-1)), ENEMY_DATA{});
}

TEST_F(StateTest, GroundUnitCatalogue) {
    for (int kind = ARMY_UNIT_01; kind <= ARMY_UNIT_08; ++kind) {
        const ARMY_DATA want{kind, kind + 1, 100, 110.0f, {0, -1}, 200, 13};
        EXPECT_EQ(gd().getDataByKind(static_cast<ARMY_KINDS>(kind)), want) << kind;
    }
    const ARMY_DATA none = gd().getDataByKind(static_cast<ARMY_KINDS>(8));
    EXPECT_EQ(none, ARMY_DATA{});
    // Equality with ARMY_DATA{} would pass whatever direction an empty record starts with, so zero
    // is checked by itself; units 01 to 08 have (0, -1).
    EXPECT_EQ(none.direction, eng::Vec2(0, 0));
}

TEST_F(StateTest, BossCatalogueHoldsTheMachineBossesStageByStage) {
    // The pools set how many stages a boss fights; its parts make its body.
    struct Case {
        BOSS_KINDS kind;
        eng::Size content;
        size_t stages;
    } const cases[] = {{BOSS_02, {70, 253}, 2},  {BOSS_03, {525, 429}, 3},
                       {BOSS_04, {404, 290}, 2}, {BOSS_05, {400, 283}, 3},
                       {BOSS_06, {400, 275}, 2}, {BOSS_07, {440, 352}, 1}};
    for (const Case& c : cases) {
        const BOSS_DATA data = gd().getDataByKind(c.kind);
        EXPECT_EQ(data.nKind, c.kind);
        EXPECT_EQ(data.contentSize, c.content) << c.kind;
        EXPECT_EQ(data.vPools.size(), c.stages) << c.kind;
        EXPECT_FALSE(data.vParts.empty()) << c.kind;
        // Checks both ways: BOSS_07 must have drone stations and the other five must have none.
        EXPECT_EQ(data.vDroneStations.empty(), c.kind != BOSS_07) << c.kind;
    }
    // The commando wave, the endless mission's kind and unknown kinds have no numbers.
    for (int kind : {0, 1, 8, 9, -1})
        EXPECT_EQ(gd().getDataByKind(static_cast<BOSS_KINDS>(kind)), BOSS_DATA{}) << kind;
}

TEST_F(StateTest, MissionRecords) {
    CGlobalData& g = gd();
    for (unsigned index = 0; index < 8; ++index) {
        // getCurLevelData takes no index and answers for the level set last. Levels count from 0
        // and the record's number from 1, so index 7 gives 8.
        g.setLevelID(index);
        const LEVEL_DATA want{static_cast<int>(index) + 1, "", 110.0f, 120.0f};
        EXPECT_EQ(g.getCurLevelData(), want) << index;
    }
}
