// The scripted units and the boss. Every record taken from a script counts
// as appeared, even one of a kind that brings no unit, so the result panel's
// share of destroyed enemies is measured against the whole script.

#include "battle/GameScene.h"

#include "combat/Tags.h"
#include "combat/TargetTable.h"
#include "common/Random.h"
#include "enemies/EnemyTypes.h"
#include "state/GlobalData.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int ENDLESS_LEVEL = 8;
/// The endless mission draws its bosses from kinds 2 to 7.
constexpr int ENDLESS_BOSS_CHOICES = 6;
constexpr int ENDLESS_FIRST_BOSS = 2;

/// What an aircraft kind of a script is built as: the class (by its tag)
/// and, for the aircraft, the weapon. Mines (and unknown kinds) spawn
/// nothing: only mine layers drop them.
struct SCRIPT_AIRCRAFT {
    int nTag;
    ENEMY_WEAPON eWeapon;
};
constexpr SCRIPT_AIRCRAFT SCRIPT_AIRCRAFT_KINDS[] = {
    {TAG_ENEMY_PLANE, WEAPON_SINGLE_SHOT},  // ENEMY_PLANE_01
    {TAG_ENEMY_PLANE, WEAPON_SINGLE_SHOT},  // ENEMY_PLANE_02
    {TAG_ENEMY_PLANE, WEAPON_SINGLE_SHOT},  // ENEMY_PLANE_03
    {TAG_ENEMY_PLANE, WEAPON_SINGLE_SHOT},  // ENEMY_PLANE_04
    {TAG_HELICOPTER, WEAPON_NONE},          // ENEMY_HELI_GUNSHIP: its own guns
    {TAG_HELICOPTER, WEAPON_NONE},          // ENEMY_HELI_ROCKET: its own rockets
    {TAG_ENEMY_PLANE, WEAPON_MINE_LAYER},   // ENEMY_MINE_LAYER
    {TAG_ENEMY_PLANE, WEAPON_AIMED_REPEAT}, // ENEMY_HEAVY_PLANE
};

} // namespace

void GameScene::spawnScripts() {
    // At most one aircraft and one ground unit a frame, always the first of
    // each script; late records follow on the next frames in list order.
    CGlobalData& global = CGlobalData::getSingleton();
    if (!m_vFlyData.empty() && m_fLevelTime > m_vFlyData.front().fTime) {
        const FLY_DATA fly = m_vFlyData.front();
        spawnAircraft(fly);
        global.addAirScore(fly.nKind);
        m_vFlyData.erase(m_vFlyData.begin());
    }
    if (!m_vLandData.empty() && m_fLevelTime > m_vLandData.front().fTime) {
        const LAND_DATA land = m_vLandData.front();
        spawnArmy(land);
        global.addArmyScore(land.nKind);
        m_vLandData.erase(m_vLandData.begin());
    }
}

void GameScene::spawnAircraft(const FLY_DATA& fly) {
    if (fly.nKind < 0 || fly.nKind >= static_cast<int>(std::size(SCRIPT_AIRCRAFT_KINDS)))
        return;
    const SCRIPT_AIRCRAFT& built = SCRIPT_AIRCRAFT_KINDS[fly.nKind];
    const TARGET_CALLS* row = TARGET_TABLE::get().forTag(built.nTag);
    if (!row || !row->createFlying)
        return;
    if (eng::Node* aircraft = row->createFlying(fly, built.eWeapon))
        addChild(aircraft, row->nZOrder);
}

void GameScene::spawnArmy(const LAND_DATA& land) {
    const TARGET_CALLS* row = TARGET_TABLE::get().forTag(TAG_ARMY);
    if (!row || !row->createLanding)
        return;
    if (eng::Node* army = row->createLanding(land))
        addChild(army, row->nZOrder);
}

int GameScene::endlessBossKind(float r) {
    // r reaches 1.0 on the largest draws; the seventh boss takes that draw too,
    // so an endless cycle never waits for a boss that does not exist.
    return std::min(static_cast<int>(static_cast<float>(ENDLESS_BOSS_CHOICES) * r) +
                        ENDLESS_FIRST_BOSS,
                    static_cast<int>(BOSS_07));
}

void GameScene::spawnBoss() {
    int kind = m_levelData.nLevel;
    if (m_levelData.nLevel == ENDLESS_LEVEL) {
        kind = endlessBossKind(CommonUtil::getRandom());
        CGlobalData::getSingleton().setEndlessBossID(kind);
    }
    // Any other kind brings no boss; the mission then waits in the boss state.
    const TARGET_CALLS* row = TARGET_TABLE::get().forBoss(kind);
    if (!row || !row->createBoss)
        return;
    if (eng::Node* boss = row->createBoss())
        addChild(boss, row->nZOrder);
}
