// The scripted units and the boss. Each spawn counts what appeared, whether
// or not a class for the kind exists yet, so the result panel's share of
// destroyed enemies is measured against the whole script.

#include "battle/GameScene.h"

#include "common/Random.h"
#include "enemies/CEnemySprite.h"
#include "state/GlobalData.h"

namespace {

constexpr int Z_ARMY = 11;
constexpr int Z_AIRCRAFT = 31;
constexpr int ENDLESS_LEVEL = 8;
/// The endless mission draws its bosses from kinds 2 to 7.
constexpr int ENDLESS_BOSS_CHOICES = 6;
constexpr int ENDLESS_FIRST_BOSS = 2;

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
    ENEMY_WEAPON weapon;
    switch (fly.nKind) {
    case ENEMY_PLANE_01:
    case ENEMY_PLANE_02:
    case ENEMY_PLANE_03:
    case ENEMY_PLANE_04:
        weapon = WEAPON_SINGLE_SHOT;
        break;
    case ENEMY_HELI_GUNSHIP:
    case ENEMY_HELI_ROCKET:
        // Helicopters arrive with CHelicopterSprite::createHeli(kind, fly) at
        // z 31; until that class exists the record is only counted.
        return;
    case ENEMY_MINE_LAYER:
        weapon = WEAPON_MINE_LAYER;
        break;
    case ENEMY_HEAVY_PLANE:
        weapon = WEAPON_AIMED_REPEAT;
        break;
    default:
        return; // mines and unknown kinds spawn nothing
    }
    if (CEnemySprite* enemy =
            CEnemySprite::createEnemy(static_cast<ENEMY_KINDS>(fly.nKind), fly, weapon))
        addChild(enemy, Z_AIRCRAFT);
}

void GameScene::spawnArmy(const LAND_DATA& land) {
    // Ground units arrive with CArmySprite::createArmy(kind, land) at z 11;
    // until that class exists the record is only counted.
    (void)land;
    (void)Z_ARMY;
}

void GameScene::spawnBoss() {
    int kind = m_levelData.nLevel;
    if (m_levelData.nLevel == ENDLESS_LEVEL) {
        kind = CommonUtil::getRandomIndex(ENDLESS_BOSS_CHOICES) + ENDLESS_FIRST_BOSS;
        CGlobalData::getSingleton().setEndlessBossID(kind);
    }
    // Kind 1 is CBoss::createBoss(1), kinds 2 to 7 CBossTwo to CBossSeven,
    // each added at z 34. Until the boss classes exist no boss comes, as for
    // any kind without one; the mission then waits in the boss state.
    (void)kind;
}
