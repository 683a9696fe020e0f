// The combat target table: how projectiles, pickups, the super bomb and the
// enemies reach each class they can hit. The battle layer is the one place
// that knows every class, so it binds each row to that class's own members.

#include "battle/GameScene.h"

#include "combat/TargetTable.h"
#include "enemies/CArmySprite.h"
#include "enemies/CBoss.h"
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
template <class T> T* as(eng::Node* node) {
    assert(dynamic_cast<T*>(node) && "a combat tag on a node of another class");
    return static_cast<T*>(node);
}

/// A class whose hit rectangle is its node's own bounding box.
template <class T> TARGET_CALLS byNodeBox() {
    return {[](eng::Node* n) { return as<T>(n)->isCheck(); },
            [](eng::Node* n) { return as<T>(n)->getBoundingBox(); },
            [](eng::Node* n, int damage) {
                as<T>(n)->underAttack(damage);
            }};
}

/// A boss or drone: its hit rectangle is its current part, not its node.
template <class T> TARGET_CALLS byHitBox() {
    return {[](eng::Node* n) { return as<T>(n)->isCheck(); },
            [](eng::Node* n) { return as<T>(n)->getCurBoundbox(); },
            [](eng::Node* n, int damage) {
                as<T>(n)->underAttack(damage);
            }};
}

} // namespace

void GameScene::fillTargetTable() {
    TARGET_TABLE table;
    table.aircraft = byNodeBox<CEnemySprite>();
    table.army = byNodeBox<CArmySprite>();
    table.helicopter = byNodeBox<CHelicopterSprite>();
    table.drone = byHitBox<CDrone>();
    table.bosses[BOSS_02] = byHitBox<CBossTwo>();
    table.bosses[BOSS_03] = byHitBox<CBossThree>();
    table.bosses[BOSS_04] = byHitBox<CBossFour>();
    table.bosses[BOSS_05] = byHitBox<CBossFive>();
    table.bosses[BOSS_06] = byHitBox<CBossSix>();
    table.bosses[BOSS_07] = byHitBox<CBossSeven>();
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
    TARGET_TABLE::install(table);
}
