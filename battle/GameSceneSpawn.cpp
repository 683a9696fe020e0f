// The scripted units and the boss. Every record taken from a script counts
// as appeared, even one of a kind that brings no unit, so the result panel's
// share of destroyed enemies is measured against the whole script.

#include "battle/GameScene.h"

#include "common/Random.h"
#include "enemies/CArmySprite.h"
#include "enemies/CBoss.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"
#include "enemies/CEnemySprite.h"
#include "enemies/CHelicopterSprite.h"
#include "state/GlobalData.h"

#include <algorithm>

namespace {

constexpr int Z_ARMY = 11;
constexpr int Z_AIRCRAFT = 31;
constexpr int Z_BOSS = 34;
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
        if (CHelicopterSprite* heli =
                CHelicopterSprite::createHeli(static_cast<ENEMY_KINDS>(fly.nKind), fly))
            addChild(heli, Z_AIRCRAFT);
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
    if (CArmySprite* army = CArmySprite::createArmy(static_cast<ARMY_KINDS>(land.nKind), land))
        addChild(army, Z_ARMY);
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
    eng::Node* boss = nullptr;
    switch (kind) {
    case BOSS_01:
        boss = CBoss::createBoss(BOSS_01);
        break;
    case BOSS_02:
        boss = CBossTwo::createBoss();
        break;
    case BOSS_03:
        boss = CBossThree::createBoss();
        break;
    case BOSS_04:
        boss = CBossFour::createBoss();
        break;
    case BOSS_05:
        boss = CBossFive::createBoss();
        break;
    case BOSS_06:
        boss = CBossSix::createBoss();
        break;
    case BOSS_07:
        boss = CBossSeven::createBoss();
        break;
    default:
        break;
    }
    if (boss)
        addChild(boss, Z_BOSS);
}
