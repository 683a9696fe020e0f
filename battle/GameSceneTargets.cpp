// The table of enemy classes: how combat, the pilot, the state hash and the
// spawner reach each class. The battle layer is the one place that knows
// every class, so it binds each row to that class's own members.

#include "battle/GameScene.h"

#include "combat/TargetTable.h"
#include "enemies/BossParts.h"
#include "enemies/CArmySprite.h"
#include "enemies/CBoss.h"
#include "enemies/CBossCore.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"
#include "enemies/CDrone.h"
#include "enemies/CEnemySprite.h"
#include "enemies/CHelicopterSprite.h"
#include "player/CPlayerSprite.h"

#include <cassert>

namespace {

/// The node as the class its tag names. Debug builds check that it is one:
/// a wrong tag would otherwise call members on the wrong object.
template <class T, class N> T* as(N* node) {
    assert(dynamic_cast<T*>(node) && "a combat tag on a node of another class");
    return static_cast<T*>(node);
}

/// The calls a class answers with its own members. Its hit rectangle is the
/// part it is fought through now (`BY_PART`: bosses, drones) or else its
/// node's own box.
template <class T, bool BY_PART> TARGET_CALLS contractOf() {
    TARGET_CALLS row;
    row.isCheck = [](eng::Node* n) {
        return as<T>(n)->isCheck();
    };
    if constexpr (BY_PART)
        row.getCurBoundbox = [](eng::Node* n) {
            return as<T>(n)->getCurBoundbox();
        };
    else
        row.getCurBoundbox = [](eng::Node* n) {
            return as<T>(n)->getBoundingBox();
        };
    row.underAttack = [](eng::Node* n, int damage) {
        as<T>(n)->underAttack(damage);
    };
    row.getHP = [](const eng::Node* n) {
        return as<const T>(n)->getHP();
    };
    row.bPartTarget = BY_PART;
    return row;
}

/// An aircraft, helicopter or ground unit, out of play from its state
/// `DYING` on; hits on it charge the bomb.
template <class T, int DYING> TARGET_CALLS unitRow(int z) {
    TARGET_CALLS row = contractOf<T, false>();
    row.inPlay = [](const eng::Node* n) {
        return as<const T>(n)->getState() < DYING;
    };
    row.bChargesBomb = true;
    row.nZOrder = z;
    return row;
}

/// A machine boss or a drone.
template <class T> TARGET_CALLS partRow() {
    TARGET_CALLS row = contractOf<T, true>();
    row.nZOrder = boss_parts::BOSS_Z;
    return row;
}

/// A machine boss, out of play once it is dying.
template <class T> TARGET_CALLS bossRow() {
    TARGET_CALLS row = partRow<T>();
    row.inPlay = [](const eng::Node* n) {
        return as<const T>(n)->getPhase() < CBossCore::PHASE_DYING;
    };
    row.createBoss = []() -> eng::Node* {
        return T::createBoss();
    };
    return row;
}

} // namespace

void GameScene::fillTargetTable() {
    TARGET_TABLE table;
    table.aircraft =
        unitRow<CEnemySprite, CEnemySprite::ENEMY_STATE_EXPLODING>(CEnemySprite::AIRCRAFT_Z);
    table.aircraft.bRams = true;
    table.aircraft.createFlying = [](const FLY_DATA& fly, int weapon) -> eng::Node* {
        return CEnemySprite::createEnemy(static_cast<ENEMY_KINDS>(fly.nKind), fly,
                                         static_cast<ENEMY_WEAPON>(weapon));
    };

    table.helicopter = unitRow<CHelicopterSprite, CHelicopterSprite::HELI_STATE_EXPLODING>(
        CHelicopterSprite::HELI_Z);
    table.helicopter.bRams = true;
    // A helicopter's weapons follow from its kind.
    table.helicopter.createFlying = [](const FLY_DATA& fly, int) -> eng::Node* {
        return CHelicopterSprite::createHeli(static_cast<ENEMY_KINDS>(fly.nKind), fly);
    };

    table.army = unitRow<CArmySprite, CArmySprite::ARMY_STATE_EXPLODING>(CArmySprite::ARMY_Z);
    table.army.groundVelocity = [](const eng::Node* n) {
        return eng::Vec2{0, -as<const CArmySprite>(n)->getArmyData().fSpeed};
    };
    table.army.createLanding = [](const LAND_DATA& land) -> eng::Node* {
        return CArmySprite::createArmy(static_cast<ARMY_KINDS>(land.nKind), land);
    };

    // Drones come with their carrier, which makes them.
    table.drone = partRow<CDrone>();
    table.drone.inPlay = [](const eng::Node* n) {
        return as<const CDrone>(n)->getState() != CDrone::STATE_WRECK;
    };

    // The commando wave is spawned like the others but is no target itself.
    table.bosses[BOSS_01].nZOrder = boss_parts::BOSS_Z;
    table.bosses[BOSS_01].createBoss = []() -> eng::Node* {
        return CBoss::createBoss(BOSS_01);
    };
    table.bosses[BOSS_02] = bossRow<CBossTwo>();
    table.bosses[BOSS_03] = bossRow<CBossThree>();
    table.bosses[BOSS_04] = bossRow<CBossFour>();
    table.bosses[BOSS_05] = bossRow<CBossFive>();
    table.bosses[BOSS_06] = bossRow<CBossSix>();
    table.bosses[BOSS_07] = bossRow<CBossSeven>();

    table.fighter.isDead = [](eng::Node* n) {
        return as<CPlayerSprite>(n)->isDead();
    };
    table.fighter.isShieldTaken = [](eng::Node* n) {
        return as<CPlayerSprite>(n)->isShieldTaken();
    };
    table.fighter.underAttack = [](eng::Node* n, int damage) {
        as<CPlayerSprite>(n)->underAttack(damage);
    };
    table.fighter.addHealthPoint = [](eng::Node* n, int amount) {
        as<CPlayerSprite>(n)->addHealthPoint(amount);
    };
    table.fighter.addItemKind = [](eng::Node* n, int kind) {
        as<CPlayerSprite>(n)->addItemKind(kind);
    };
    table.fighter.getHP = [](const eng::Node* n) {
        return as<const CPlayerSprite>(n)->getCurData().nHP;
    };
    TARGET_TABLE::install(table);
}
