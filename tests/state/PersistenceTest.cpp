// First run, reload after a restart, where the options and the fighter
// configuration are flushed, and values from a damaged or edited file.

#include "StateFixture.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

namespace {

// A row pairs a key with the value it must hold after a start without a file. There is one struct
// per value type because each type has its own getter and its own fallback for an absent key.
struct IntKey {
    const char* key;
    int firstRun;
};

struct BoolKey {
    const char* key;
    bool firstRun;
};

struct FloatKey {
    const char* key;
    float firstRun;
};

} // namespace

// SetUp has already started the game state over an empty directory, so the store holds just what
// that start put into it.
TEST_F(StateTest, FirstRunWritesEveryKeyWithItsFirstRunValue) {
    const IntKey ints[] = {
        {"PlayerPoint", 0},  {"PlayerSpeed", 5},        {"PlayerArmor", 5},
        {"PlayerAttack", 5}, {"PlayerBouns", 5},        {"Level01Point", 0},
        {"Level07Point", 0}, {"Level01Score", 0},       {"Level08Score", 0},
        {"LevelUnlock", 0},  {"Plane00LevelUnlock", 0}, {"Plane05LevelUnlock", 0},
        {"PlaneUnlock", 0},
    };
    const BoolKey bools[] = {{"isExisted", true}, {"Music", false},   {"FX", false},
                             {"Touch", true},     {"Gravity", false}, {"Run", true},
                             {"Double", false}};
    const FloatKey floats[] = {{"MusicValue", 0.5f}, {"FXValue", 0.5f}, {"Difficulty", 0.0f}};

    for (const IntKey& k : ints) {
        EXPECT_TRUE(store().hasKey(k.key)) << k.key;
        // The fallback -99 is no row's expected value, so an absent key cannot pass for a stored
        // one.
        EXPECT_EQ(store().getInt(k.key, -99), k.firstRun) << k.key;
    }
    for (const BoolKey& k : bools) {
        EXPECT_TRUE(store().hasKey(k.key)) << k.key;
        // With only two possible values, the fallback has to be the opposite of the expected one
        // to expose an absent key.
        EXPECT_EQ(store().getBool(k.key, !k.firstRun), k.firstRun) << k.key;
    }
    for (const FloatKey& k : floats) {
        EXPECT_TRUE(store().hasKey(k.key)) << k.key;
        EXPECT_EQ(store().getFloat(k.key, -1.0f), k.firstRun) << k.key;
    }
    // The numbered families use two-digit numbers; nothing beyond them.
    EXPECT_FALSE(store().hasKey("Level08Point"));
    EXPECT_FALSE(store().hasKey("Plane06LevelUnlock"));
    EXPECT_FALSE(store().hasKey("Level1Score"));

    // The first-run values are not flushed by themselves.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

// Reads the getters instead of the store, so a key that was written but never loaded into its
// field fails here.
TEST_F(StateTest, FirstRunStateIsLoadedIntoTheFields) {
    const CGlobalData& g = gd();
    EXPECT_EQ(g.getPlayerPoint(), 0);
    EXPECT_EQ(g.getPlayerSpeed(), 5);
    EXPECT_EQ(g.getPlayerArmor(), 5);
    EXPECT_EQ(g.getPlayerAttack(), 5);
    EXPECT_EQ(g.getPlayerBouns(), 5);
    EXPECT_FALSE(g.isOpenMusic()); // false means the sound is on
    EXPECT_FALSE(g.isOpenFX());
    EXPECT_EQ(g.getMusicVolume(), 0.5f);
    EXPECT_EQ(g.getFXVolume(), 0.5f);
    EXPECT_EQ(g.getDifficultyVolume(), 0.0f);
    EXPECT_TRUE(g.isTouchControl());
    EXPECT_FALSE(g.isGravityControl());
    EXPECT_TRUE(g.isRunControl());
    EXPECT_FALSE(g.isDoubleControl());
    EXPECT_EQ(g.getUnlockPlane(), 0);
    EXPECT_EQ(g.getCurUnlockLevel(), 0);
    EXPECT_EQ(g.getSelectKind(), PLAYER_PLANE_01);
    EXPECT_EQ(g.getTotalScore(), 0);
    EXPECT_EQ(g.getCurScore(), 0);
}

TEST_F(StateTest, StoredProgressIsNotOverwrittenAtStart) {
    CGlobalData& g = restartWith([](eng::Settings& s) {
        // This flag tells the start that a first run has already happened, so the values below are
        // loaded instead of being replaced by first-run ones.
        s.setBool("isExisted", true);
        s.setInt("PlayerPoint", 7);
        s.setInt("PlayerSpeed", 12);
        s.setBool("Music", true);
        s.setBool("Touch", false);
        s.setBool("Gravity", true);
        s.setFloat("MusicValue", 0.25f);
        s.setInt("PlaneUnlock", 2);
        s.setInt("Plane00LevelUnlock", 5);
    });
    EXPECT_EQ(g.getPlayerPoint(), 7);
    EXPECT_EQ(g.getPlayerSpeed(), 12);
    EXPECT_TRUE(g.isOpenMusic());
    EXPECT_FALSE(g.isTouchControl());
    EXPECT_TRUE(g.isGravityControl());
    EXPECT_EQ(g.getMusicVolume(), 0.25f);
    EXPECT_EQ(g.getUnlockPlane(), 2);
    // The 5 comes from Plane00LevelUnlock, the key of the first fighter; LevelUnlock is not in
    // this file.
    EXPECT_EQ(g.getCurUnlockLevel(), 5);
    // A key the file lacks reads as its type's zero, not as the first-run value.
    EXPECT_EQ(g.getPlayerArmor(), 0);
    EXPECT_FALSE(g.isRunControl());
    EXPECT_EQ(store().getInt("PlayerArmor", -1), -1); // and nothing is written back
}

TEST_F(StateTest, TotalScoreAfterRestartIsTheSumOfTheBestScores) {
    const int best[LEVEL_COUNT] = {1200, 0, 350, 99999, 5, 0, 42, 777777};
    CGlobalData& g = gd();
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        // The current score accumulates, so it must go back to zero before each mission. Without
        // this, mission 3 would be booked with 1200 + 0 + 350 instead of 350.
        g.resetLevelScore();
        g.addScore(best[level - 1]);
        g.setRewardByLevel(level); // books and flushes
    }

    // restart() refills the same singleton that g refers to, from a store read anew, so a best
    // score that was not flushed would be gone here.
    CGlobalData& again = restart();
    int sum = 0;
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        EXPECT_EQ(again.getScoreByLevel(level), best[level - 1]) << level;
        sum += best[level - 1];
    }
    EXPECT_EQ(again.getTotalScore(), sum);
    // Missions are numbered from 1 to LEVEL_COUNT; a number on either side of that range reads as
    // 0.
    EXPECT_EQ(again.getScoreByLevel(0), 0);
    EXPECT_EQ(again.getScoreByLevel(9), 0);
    EXPECT_EQ(again.getCurScore(), 0);
}

TEST_F(StateTest, OptionsReachTheFileOnlyThroughSetOption) {
    CGlobalData& g = gd();
    // Each value set here differs from its first-run value, so a setting that was not saved cannot
    // pass by chance after the restart.
    g.setMusicONOFF(true);
    g.setFXONOFF(true);
    g.setMusicVolume(0.8f);
    g.setFXVolume(0.1f);
    g.setDifficultyVolume(0.75f);
    g.setTouchControl(false);
    g.setGravityControl(true);
    g.setRunControl(false);
    g.setDoubleControl(true);
    EXPECT_FALSE(store().getBool("Music")) << "setters change the field only";

    // Copies the option fields into the store and flushes it. The restart after it drops the store
    // in memory, so the checks below see only what reached the file.
    g.setOption();
    const CGlobalData& again = restart();
    EXPECT_TRUE(again.isOpenMusic());
    EXPECT_TRUE(again.isOpenFX());
    // The comparison is exact: a float has to survive the trip through the text file without
    // losing a bit.
    EXPECT_EQ(again.getMusicVolume(), 0.8f);
    EXPECT_EQ(again.getFXVolume(), 0.1f);
    EXPECT_EQ(again.getDifficultyVolume(), 0.75f);
    EXPECT_FALSE(again.isTouchControl());
    EXPECT_TRUE(again.isGravityControl());
    EXPECT_FALSE(again.isRunControl());
    EXPECT_TRUE(again.isDoubleControl());
    // The fighter configuration was not part of it.
    EXPECT_EQ(again.getPlayerSpeed(), 5);
}

TEST_F(StateTest, FighterConfigurationReachesTheFileThroughSaveFighterConfigure) {
    CGlobalData& g = gd();
    g.setPlayerPoint(3);
    g.setPlayerSpeed(8);
    g.setPlayerArmor(2);
    g.setPlayerAttack(6);
    g.setPlayerBouns(1);
    g.setMusicVolume(0.9f); // an option, not saved by this call
    g.saveFighterConfigure();

    const CGlobalData& again = restart();
    EXPECT_EQ(again.getPlayerPoint(), 3);
    // The running balance is loaded from the stored points too, so both getters agree right after
    // a start.
    EXPECT_EQ(again.getCurPoint(), 3);
    EXPECT_EQ(again.getPlayerSpeed(), 8);
    EXPECT_EQ(again.getPlayerArmor(), 2);
    EXPECT_EQ(again.getPlayerAttack(), 6);
    EXPECT_EQ(again.getPlayerBouns(), 1);
    // The flush wrote a store in which the volume was still the first-run 0.5; the 0.9 existed
    // only in the field and was lost with the restart.
    EXPECT_EQ(again.getMusicVolume(), 0.5f);
}

// A damaged or hand-edited file: each value outside its range is brought to
// the nearest valid value with a log line naming the key; values in range
// are kept exactly.
TEST_F(StateTest, DamagedValuesAreClampedWhenLoaded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Read = std::function<float(CGlobalData&)>;
    // The readers all return float, so that a single table can hold whole-number and float keys.
    const Read points = [](CGlobalData& g) {
        return g.getPlayerPoint();
    };
    const Read speed = [](CGlobalData& g) {
        return g.getPlayerSpeed();
    };
    const Read armor = [](CGlobalData& g) {
        return g.getPlayerArmor();
    };
    const Read planes = [](CGlobalData& g) {
        return g.getUnlockPlane();
    };
    const Read level = [](CGlobalData& g) {
        return g.getCurUnlockLevel();
    };
    const Read music = [](CGlobalData& g) {
        return g.getMusicVolume();
    };
    const Read fx = [](CGlobalData& g) {
        return g.getFXVolume();
    };
    const Read difficulty = [](CGlobalData& g) {
        return g.getDifficultyVolume();
    };
    const Read score3 = [](CGlobalData& g) {
        return g.getScoreByLevel(3);
    };
    // The earned points of a mission have no getter; booking writes them back.
    const Read earned2 = [](CGlobalData& g) {
        // Reading has a side effect here. No reward has been counted since the reload, so booking
        // adds nothing and stores the loaded value: a 7 that was clamped to 3 comes back as 3. The
        // call also creates the settings file, which the loop has to remove.
        g.setRewardByLevel(2);
        return store().getInt("Level02Point", -1);
    };

    struct Case {
        const char* key;
        bool isFloat;
        // Whole numbers in the rows must be exact as floats, because brace initialisation rejects
        // a constant that would change: 16777217 would not compile here.
        float stored;
        float loaded;
        // Null when the loaded value cannot be observed; the row then checks the log alone.
        const Read* read;
    };
    const Case cases[] = {
        {"PlayerPoint", false, -5, 0, &points},
        {"PlayerPoint", false, 2000000000, CGlobalData::MAX_PLAYER_POINT, &points},
        {"PlayerSpeed", false, 21, 20, &speed},
        {"PlayerArmor", false, -1, 0, &armor},
        {"PlaneUnlock", false, 6, 5, &planes},
        {"PlaneUnlock", false, -3, 0, &planes},
        {"Plane00LevelUnlock", false, 9, 6, &level},
        {"Plane00LevelUnlock", false, -1, 0, &level},
        // Only consulted by the unlock rule, which cannot tell 12 from 6:
        // the log line is what shows the check.
        {"LevelUnlock", false, 12, 6, nullptr},
        {"Level03Score", false, -10, 0, &score3},
        {"Level02Point", false, 7, 3, &earned2},
        {"MusicValue", true, 1.5f, 1.0f, &music},
        {"MusicValue", true, nan, 0.5f, &music}, // no nearest bound: the first-run value
        {"FXValue", true, -0.2f, 0.0f, &fx},
        {"Difficulty", true, nan, 0.0f, &difficulty},
        {"Difficulty", true, inf, 1.0f, &difficulty},
        // A float where a whole number belongs, far outside the key's range.
        {"PlayerPoint", true, -1e20f, 0, &points},
        {"PlayerPoint", true, 1e20f, CGlobalData::MAX_PLAYER_POINT, &points},
        {"PlayerSpeed", true, 2.5f, 2, &speed},
        {"PlaneUnlock", true, nan, 0, &planes},
        // In range: kept exactly, no log line.
        {"PlayerPoint", false, CGlobalData::MAX_PLAYER_POINT, CGlobalData::MAX_PLAYER_POINT,
         &points},
        {"PlayerSpeed", false, 20, 20, &speed},
        {"PlaneUnlock", false, 5, 5, &planes},
        {"Plane00LevelUnlock", false, 6, 6, &level},
        {"Level03Score", false, 1234567, 1234567, &score3},
        {"Level02Point", false, 3, 3, &earned2},
        {"MusicValue", true, 0.37f, 0.37f, &music},
        {"Difficulty", true, 1.0f, 1.0f, &difficulty},
        {"FXValue", true, 0.0f, 0.0f, &fx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        // The path has no file at this point, so the new store starts empty and a key from the
        // previous row cannot leak into this one.
        eng::Director::get().setSettings(std::make_unique<eng::Settings>(path()));
        // Stored in memory: a file cannot hold NaN, a corrupted memory image can.
        store().setBool("isExisted", true);
        // The row picks the setter, not the key, which is how a float such as 2.5 gets under a
        // whole-number key like PlayerSpeed.
        if (c.isFloat)
            store().setFloat(c.key, c.stored);
        else
            store().setInt(c.key, static_cast<int>(c.stored));
        // Cleared after the store is filled and before the load, so that the lines examined below
        // come from the load.
        m_log.clear();
        gd().reloadFromStore();

        // A fraction under a whole-number key counts as damage as well: 2.5 loads as 2 and must be
        // logged. NaN compares unequal to everything, so its rows also expect a log line.
        const bool inRange = c.stored == c.loaded;
        // Works in both directions: a valid value must stay silent. The search is by substring,
        // and LevelUnlock is also part of Plane00LevelUnlock, so a row should damage one key only.
        EXPECT_EQ(logMentions(c.key), !inRange);
        if (c.read) {
            EXPECT_EQ((*c.read)(gd()), c.loaded);
        }
        std::filesystem::remove(path());
    }
}

TEST_F(StateTest, NumbersTooBigForTheirKeyAreNamedOnceAndNeverSavedBack) {
    {
        // The inner scope closes the stream, which puts the text on disk before restart() reads
        // it.
        std::ofstream out(path());
        // 1e39 is beyond the largest float, about 3.4e38, while -1e20 fits a float but not an int.
        // The quoted 5 is text, not a number, and 900 shows that a good value among damaged ones
        // still loads.
        out << R"({"isExisted": true, "Level01Score": 1e39, "PlayerPoint": -1e20,
                   "PlayerArmor": "5", "Level02Score": 900})";
    }
    m_log.clear();
    restart();
    // A score too big to represent falls back to 0, not to the top of the range.
    EXPECT_EQ(gd().getScoreByLevel(1), 0);
    EXPECT_EQ(gd().getPlayerPoint(), 0);
    EXPECT_EQ(gd().getPlayerArmor(), 5); // no number: the first-run value
    EXPECT_EQ(gd().getScoreByLevel(2), 900);
    for (const char* key : {"Level01Score", "PlayerPoint", "PlayerArmor"}) {
        size_t lines = 0;
        for (const std::string& line : m_log)
            lines += line.find(key) != std::string::npos;
        // No line would hide the damage, and a second one would report the same value twice.
        EXPECT_EQ(lines, 1u) << key;
    }
    // Both saving paths run, so that a bad value left in either group of fields would reach the
    // file.
    gd().setOption();
    gd().saveFighterConfigure();
    std::ifstream in(path());
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // JSON cannot express infinity or NaN, and many writers put null in their place, so that word
    // would mean a non-finite number had been kept.
    EXPECT_EQ(saved.find("null"), std::string::npos) << saved;
    EXPECT_EQ(onDisk().getInt("PlayerPoint", -1), 0);
}

TEST_F(StateTest, TotalOfHugeBestScoresDoesNotOverflow) {
    CGlobalData& g = restartWith([](eng::Settings& s) {
        s.setBool("isExisted", true);
        for (const char* key : {"Level01Score", "Level02Score", "Level08Score"})
            s.setInt(key, 2000000000);
    });
    // Each score fits an int, but two of them already pass 2147483647. The sum of 6000000000 must
    // stop at the maximum instead of wrapping.
    EXPECT_EQ(g.getTotalScore(), std::numeric_limits<int>::max());
}
