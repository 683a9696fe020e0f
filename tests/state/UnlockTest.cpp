// Choosing a mission records progress: the fighter's highest mission, the
// overall highest, and the next fighter once the newest reaches mission 5.

#include "StateFixture.h"

TEST_F(StateTest, ClearingMissionsUnlocksTheNextFighterOnce) {
    CGlobalData& g = gd();
    g.setSelectedPlayerID(0);

    struct Step {
        unsigned selectFighter;
        unsigned levelIndex;
        int fighterLevel; // getCurUnlockLevel afterwards
        int planeUnlock;  // getUnlockPlane afterwards
    };
    const Step steps[] = {
        {0, 2, 2, 0}, {0, 3, 3, 0}, // index 3 unlocks no fighter
        {0, 4, 4, 1},               // the newest fighter reaches index 4
        {0, 5, 5, 1},               // each fighter unlocks at most one more
        {0, 1, 5, 1},               // choosing an earlier mission lowers nothing
        {1, 4, 4, 2},               // the new fighter starts from 0 and jumps straight to 4
        {1, 6, 6, 2}, {0, 6, 6, 2},
        {2, 5, 5, 3}, // index 5 unlocks as well, when it is the first above 3
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message()
                     << "fighter " << s.selectFighter << ", index " << s.levelIndex);
        g.setSelectedPlayerID(s.selectFighter);
        g.setLevelID(s.levelIndex);
        EXPECT_EQ(g.getCurLevelData().nLevel, static_cast<int>(s.levelIndex) + 1);
        EXPECT_EQ(g.getCurUnlockLevel(), s.fighterLevel);
        EXPECT_EQ(g.getUnlockPlane(), s.planeUnlock);
    }

    // All of it was flushed: a restart sees the same progress.
    const eng::Settings disk = onDisk();
    EXPECT_EQ(disk.getInt("LevelUnlock", -1), 6);
    EXPECT_EQ(disk.getInt("Plane00LevelUnlock", -1), 6);
    EXPECT_EQ(disk.getInt("Plane01LevelUnlock", -1), 6);
    EXPECT_EQ(disk.getInt("Plane02LevelUnlock", -1), 5);
    EXPECT_EQ(disk.getInt("Plane03LevelUnlock", -1), 0);
    EXPECT_EQ(disk.getInt("PlaneUnlock", -1), 3);
    CGlobalData& again = restart();
    EXPECT_EQ(again.getUnlockPlane(), 3);
    again.setSelectedPlayerID(2);
    EXPECT_EQ(again.getCurUnlockLevel(), 5);
}

TEST_F(StateTest, OnlyTheNewestFighterUnlocksTheNextOne) {
    CGlobalData& g = restartWith([](eng::Settings& s) {
        s.setBool("isExisted", true);
        s.setInt("PlaneUnlock", 2);
    });
    g.setSelectedPlayerID(0); // an older fighter
    g.setLevelID(4);
    EXPECT_EQ(g.getCurUnlockLevel(), 4);
    EXPECT_EQ(g.getUnlockPlane(), 2);
}

TEST_F(StateTest, EighthMissionAndBadIndicesUnlockNothing) {
    CGlobalData& g = gd();
    g.setSelectedPlayerID(0);
    g.setLevelID(7);
    EXPECT_EQ(g.getCurLevelData().nLevel, 8);
    EXPECT_EQ(g.getCurUnlockLevel(), 0);
    EXPECT_EQ(store().getInt("LevelUnlock", -1), 0);
    EXPECT_EQ(store().getInt("Plane00LevelUnlock", -1), 0);
    EXPECT_FALSE(std::filesystem::exists(path())) << "nothing changed, nothing flushed";

    g.setLevelID(2);
    g.setLevelID(8); // no such mission: the current one stays
    EXPECT_EQ(g.getCurLevelData().nLevel, 3);
    g.setLevelID(4000000000u);
    EXPECT_EQ(g.getCurLevelData().nLevel, 3);
    EXPECT_EQ(g.getCurUnlockLevel(), 2);
}

TEST_F(StateTest, LastFighterHasNoNextFighterToUnlock) {
    CGlobalData& g = restartWith([](eng::Settings& s) {
        s.setBool("isExisted", true);
        s.setInt("PlaneUnlock", 5);
    });
    g.setSelectedPlayerID(5);
    g.setLevelID(4);
    EXPECT_EQ(g.getCurUnlockLevel(), 4);
    EXPECT_EQ(g.getUnlockPlane(), 5);
    EXPECT_EQ(onDisk().getInt("PlaneUnlock", -1), 5);
}

TEST_F(StateTest, FighterSelectionIgnoresUnknownKinds) {
    CGlobalData& g = gd();
    g.setSelectedPlayerID(4);
    EXPECT_EQ(g.getSelectKind(), PLAYER_PLANE_05);
    g.setSelectedPlayerID(6);
    EXPECT_EQ(g.getSelectKind(), PLAYER_PLANE_05);
}
