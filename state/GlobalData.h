#pragma once
// The game-wide state: saved progress and options, the kind catalogues, the
// current mission with its wave scripts, and the running mission's counters
// and scoring. It is the only reader and writer of the game's settings keys.
// It knows nothing of scene nodes, so battle code may use it anywhere.

#include "state/GameTypes.h"
#include "state/SettingKeys.h"

#include "engine/geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Settings;
}

class CGlobalData {
public:
    static constexpr int MAX_ROCKET = 99;
    static constexpr int MAX_LIFE = 9;
    static constexpr int START_LIFE = 3;
    static constexpr float MAX_BOMB_PERCENTAGE = 100.0f;
    /// Missions 1 to 7 pay upgrade points, at most 3 each over all plays.
    static constexpr int REWARD_LEVELS = 7;
    static constexpr int MAX_LEVEL_POINT = 3;
    /// A property (speed, armour, attack, bonus) takes 0 to 20 points.
    static constexpr int MAX_PROPERTY_POINT = 20;
    /// Every point the game can hand out: 5 in each property at first run
    /// plus all mission rewards.
    static constexpr int MAX_PLAYER_POINT = 4 * 5 + REWARD_LEVELS * MAX_LEVEL_POINT;
    /// Mission index 6 (the seventh mission) is the last one unlocked by a
    /// clear; the eighth is always open.
    static constexpr int LAST_UNLOCK_LEVEL = 6;

    /// The one instance, built on first use from the settings store.
    static CGlobalData& getSingleton();

    CGlobalData(const CGlobalData&) = delete;
    CGlobalData& operator=(const CGlobalData&) = delete;

    // --- Life and persistence ----------------------------------------------
    /// Starts over as at process start against the director's current store:
    /// fresh counters and clocks, first-run values if the store is new, the
    /// saved values otherwise (tests, and a store swapped by the shell).
    void reloadFromStore();
    /// Writes the first-run value of every key (no flush).
    void initProData();
    /// Reads every key into its field; damaged values are brought into range.
    void loadProData();
    /// Writes free points, speed, armour, attack and bonus; flushes.
    void saveFighterConfigure();
    /// Writes the sound, difficulty and control options; flushes.
    void setOption();
    /// Makes mission `index` (0-based) current and records unlocks: after a
    /// clear the index is the cleared mission's number.
    void setLevelID(unsigned index);
    /// Makes mission `index` current without recording any unlock: a battle
    /// opened from the command line must not change the player's progress.
    void setCurLevelID(unsigned index);
    /// Selects fighter kind `index`; 6 or more is ignored.
    void setSelectedPlayerID(unsigned index);
    PLAYER_KINDS getSelectKind() const { return static_cast<PLAYER_KINDS>(m_nSelectKind); }
    LEVEL_DATA getCurLevelData() const { return m_curLevelData; }
    /// Highest mission index open to the selected fighter.
    int getCurUnlockLevel() const { return m_vPlaneLevelUnlock[m_nSelectKind]; }
    /// Fighters 0 to this value are selectable.
    int getUnlockPlane() const { return m_nPlaneUnlock; }
    int getTotalScore() const { return m_nTotalScore; }
    /// Best score of mission 1 to 8; any other number gives 0.
    int getScoreByLevel(int level) const;

    // --- Options (kept in memory until setOption) -----------------------------
    /// The music and effect flags are true when the sound is switched OFF.
    void setMusicONOFF(bool off) { m_bMusicOff = off; }
    bool isOpenMusic() const { return m_bMusicOff; }
    void setFXONOFF(bool off) { m_bFXOff = off; }
    bool isOpenFX() const { return m_bFXOff; }
    /// Volumes and difficulty are 0.0 to 1.0 (difficulty 0 is easiest).
    void setMusicVolume(float v) { m_fMusicVolume = v; }
    float getMusicVolume() const { return m_fMusicVolume; }
    void setFXVolume(float v) { m_fFXVolume = v; }
    float getFXVolume() const { return m_fFXVolume; }
    void setDifficultyVolume(float v) { m_fDifficulty = v; }
    float getDifficultyVolume() const { return m_fDifficulty; }
    /// Steering by touch or by tilt, and pickups at once ("Run") or held
    /// ("Double"): the options page keeps each pair exclusive, not the setters.
    void setTouchControl(bool on) { m_bTouchControl = on; }
    bool isTouchControl() const { return m_bTouchControl; }
    void setGravityControl(bool on) { m_bGravityControl = on; }
    bool isGravityControl() const { return m_bGravityControl; }
    void setRunControl(bool on) { m_bRunControl = on; }
    bool isRunControl() const { return m_bRunControl; }
    void setDoubleControl(bool on) { m_bDoubleControl = on; }
    bool isDoubleControl() const { return m_bDoubleControl; }

    // --- Fighter configuration (kept in memory until saveFighterConfigure) ----
    void setPlayerPoint(int n) { m_nPlayerPoint = n; }
    int getPlayerPoint() const { return m_nPlayerPoint; }
    void setPlayerSpeed(int n) { m_nPlayerSpeed = n; }
    int getPlayerSpeed() const { return m_nPlayerSpeed; }
    void setPlayerArmor(int n) { m_nPlayerArmor = n; }
    int getPlayerArmor() const { return m_nPlayerArmor; }
    void setPlayerAttack(int n) { m_nPlayerAttack = n; }
    int getPlayerAttack() const { return m_nPlayerAttack; }
    void setPlayerBouns(int n) { m_nPlayerBouns = n; }
    int getPlayerBouns() const { return m_nPlayerBouns; }
    /// The free upgrade points (the point balance).
    int getCurPoint() const { return m_nPlayerPoint; }

    // --- Running mission ----------------------------------------------------
    /// Battle start: zero kill counts, charge, rockets, score and held item;
    /// three lives; not cleared.
    void resetLevelScore();
    void addScore(int n);
    int getCurScore() const { return m_nCurScore; }
    /// Rockets stay within 0 to 99.
    void addRocket(int n);
    void reduceRocket(int n);
    int getRocket() const { return m_nRocket; }
    /// The fighter was lost: its rockets go with it.
    void resetPlayerData() { m_nRocket = 0; }
    /// Lives stay within 0 to 9.
    void addLife(int n);
    void reduceLife();
    int getLife() const { return m_nLife; }
    /// Super-bomb charge in percent: +0.5 per hit, at most 100.
    void addBombPercentage();
    void resetBombPercentage() { m_fBombPercentage = 0; }
    float getBombPercentage() const { return m_fBombPercentage; }
    /// The pickup kept for a double tap (ITEM_KINDS); 0 means none.
    void setHoldItem(int kind) { m_nHoldItem = kind; }
    int getHoldItem() const { return m_nHoldItem; }
    void setIsWingman(bool flying) { m_bWingman = flying; }
    bool isExistWingman() const { return m_bWingman; }
    /// Set by the beaten boss; cleared only by resetLevelScore.
    void setLevelClear(bool cleared) { m_bLevelClear = cleared; }
    bool isLevelClear() const { return m_bLevelClear; }
    /// Battle time in seconds; never reset while the process lives.
    void upDateGameTime(float dt) { m_fGameTime += dt; }
    void recordDropTime() { m_fDropTime = m_fGameTime; }
    /// True once at least 6 whole seconds of battle time passed since the last drop.
    bool isDropItem() const;
    /// Endless mission: the boss kind of this cycle and the bosses beaten so far.
    void setEndlessBossID(int kind) { m_nEndlessBossID = kind; }
    int getEndlessBossID() const { return m_nEndlessBossID; }
    int getEndlessNum() const { return m_nEndlessNum; }
    /// A boss of the endless mission fell: count it and ask for fresh scripts.
    void resetEndlessData();
    bool isRefreshEndlessData() const { return m_bRefreshEndless; }
    void resetRefreshData(bool refresh) { m_bRefreshEndless = refresh; }
    /// Whether a store-rating prompt is due (first after 5 minutes, then
    /// every 15), checked against the wall clock.
    bool isComment();
    /// The same decision at wall-clock time `now` (milliseconds, wrapping).
    bool isComment(uint32_t now);

    // --- Kind catalogues ------------------------------------------------------
    /// The fighter's record adjusted by the upgrade points and the difficulty.
    PLAYER_DATA getDataByKind(PLAYER_KINDS kind) const;
    ENEMY_DATA getDataByKind(ENEMY_KINDS kind) const;
    ARMY_DATA getDataByKind(ARMY_KINDS kind) const;
    /// The machine boss `kind` (2 to 7); an empty record for any other kind.
    BOSS_DATA getDataByKind(BOSS_KINDS kind) const;

    // --- Wave scripts ----------------------------------------------------------
    /// A freshly drawn aircraft script (every mission shares the timetable).
    std::vector<FLY_DATA> getLevelPlaneData(int level);
    /// A freshly drawn ground-unit script; mission 4 has none.
    std::vector<LAND_DATA> getLevelLandData(int level);
    /// Start point of flight path `attitude` (FLYING_ATTITUDE); path 0 draws its x.
    eng::Vec2 getPosByFlyAttitude(int attitude) const;

    // --- Scoring and rewards ---------------------------------------------------
    /// Aircraft counts by ENEMY_KINDS 0 to 7; other kinds are ignored.
    void addAirScore(int kind);
    void addDesAirScore(int kind);
    /// Ground-unit counts by ARMY_KINDS / 2; kinds 8 and above are ignored.
    void addArmyScore(int kind);
    void addDesArmyScore(int kind);
    int getAirScoreByIndex(int kind) const;
    int getDesAirScoreByIndex(int kind) const;
    int getArmyScoreByIndex(int kind) const;
    int getDesArmyScoreByIndex(int kind) const;
    /// Share of the counted enemies destroyed, 0 to 100.
    int getDesPercentage() const;
    /// Result panel opening: reward score and upgrade points of a cleared
    /// mission 1 to 7.
    void countCurLevelReward(int level);
    /// One count-up step (up to 100 reward score and one point); true when
    /// nothing was left to move.
    bool convertRewardScore();
    void convertAllRewardScore();
    /// Books best score, earned points and the point balance; flushes.
    void setRewardByLevel(int level);
    int getCurRewardScore() const { return m_nCurRewardScore; }
    int getCurRewardPoint() const { return m_nCurRewardPoint; }

    // --- What a replay restores ---------------------------------------------
    /// The game-wide battle clock and the time of the last drop, which carry
    /// over from one battle to the next; a recorded battle starts from them.
    float getGameTime() const { return m_fGameTime; }
    float getDropTime() const { return m_fDropTime; }
    void setGameTime(float gameTime, float dropTime) {
        m_fGameTime = gameTime;
        m_fDropTime = dropTime;
    }
    /// Endless bosses beaten before the battle (they scale the next ones).
    void setEndlessNum(int n) { m_nEndlessNum = n; }

private:
    CGlobalData();

    // The director's store is looked up at each use rather than kept in a
    // member: tests and the shell may install a new store, and a kept
    // reference would then dangle.
    static eng::Settings& store();
    static const std::vector<SettingKey>& settingKeys();
    void writeSetting(const SettingKey& key);
    void readSetting(const SettingKey& key);
    void writeSettings(SettingKey::Group group);
    /// Writes the one row named `key`.
    void writeSetting(const std::string& key);
    void buildCatalogues();
    void buildBossCatalogue();
    void buildLevelData();
    /// Sum of the eight best scores, held at the largest int rather than overflowing.
    int sumOfBestScores() const;

    int32_t m_nLastCommentTime = -1; // wall-clock ms of the last prompt; -1 before the first check
    std::vector<PLAYER_DATA> m_vPlayerData;
    std::vector<LEVEL_DATA> m_vLevelData;
    std::vector<ENEMY_DATA> m_vEnemyData;
    std::vector<ARMY_DATA> m_vArmyData;
    std::vector<BOSS_DATA> m_vBossData;
    LEVEL_DATA m_curLevelData;
    int m_nSelectKind = 0;
    int m_nRocket = 0;
    int m_nLife = 0;
    int m_nHoldItem = 0;
    int m_nCurScore = 0;
    std::vector<FLY_DATA> m_vFlyData;
    std::vector<LAND_DATA> m_vLandData;
    std::vector<int> m_vDesAirScore; // by ENEMY_KINDS 0 to 7
    std::vector<int> m_vAirScore;
    std::vector<int> m_vDesArmyScore; // by ARMY_KINDS / 2
    std::vector<int> m_vArmyScore;
    float m_fGameTime = 0; // seconds
    float m_fDropTime = 0;
    float m_fBombPercentage = 0;
    bool m_bWingman = false;
    bool m_bLevelClear = false;
    bool m_bMusicOff = false;
    bool m_bFXOff = false;
    float m_fMusicVolume = 0;
    float m_fFXVolume = 0;
    float m_fDifficulty = 0;
    bool m_bTouchControl = false;
    bool m_bGravityControl = false;
    bool m_bRunControl = false;
    bool m_bDoubleControl = false;
    int m_nPlayerPoint = 0; // free upgrade points
    int m_nPlayerSpeed = 0;
    int m_nPlayerArmor = 0;
    int m_nPlayerAttack = 0;
    int m_nPlayerBouns = 0;
    std::array<int, REWARD_LEVELS> m_nLevelPoint{}; // earned in missions 1 to 7
    int m_nCurRewardPoint = 0;
    int m_nCurRewardScore = 0;
    int m_nTotalScore = 0;
    std::array<int, LEVEL_COUNT> m_nLevelScore{}; // best of missions 1 to 8
    int m_nEndlessBossID = 0;
    int m_nEndlessNum = 0;
    bool m_bRefreshEndless = false;
    int m_nLevelUnlock = 0;
    int m_nPlaneUnlock = 0;
    std::vector<int> m_vPlaneLevelUnlock; // by fighter kind
};
