#pragma once
// How a projectile talks to the classes it can hit, after the tag check.
// Only the projectile code includes this. Target classes that arrive with
// later kinds of enemies are picked up when their headers are present;
// until then a projectile passes through children of that tag, as it passes
// through the first boss.

#include "combat/Tags.h"
#include "enemies/CArmySprite.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"
#include "enemies/CDrone.h"
#include "enemies/CEnemySprite.h"
#include "enemies/CHelicopterSprite.h"
#include "engine/node.h"
#include "player/CPlayerSprite.h"

namespace bullet_targets {

/// `isCheck()` of an aircraft, ground unit or helicopter child; false for a
/// tag whose class is not part of the game yet.
inline bool isCheck(eng::Node* child, int tag) {
    switch (tag) {
    case TAG_ENEMY_PLANE:
        return static_cast<CEnemySprite*>(child)->isCheck();
    case TAG_ARMY:
        return static_cast<CArmySprite*>(child)->isCheck();
    case TAG_HELICOPTER:
        return static_cast<CHelicopterSprite*>(child)->isCheck();
    default:
        return false;
    }
}

/// `underAttack` of the same three classes.
inline void underAttack(eng::Node* child, int tag, int damage) {
    switch (tag) {
    case TAG_ENEMY_PLANE:
        static_cast<CEnemySprite*>(child)->underAttack(damage);
        break;
    case TAG_ARMY:
        static_cast<CArmySprite*>(child)->underAttack(damage);
        break;
    case TAG_HELICOPTER:
        static_cast<CHelicopterSprite*>(child)->underAttack(damage);
        break;
    default:
        (void)child;
        (void)damage;
        break;
    }
}

/// A boss or drone: hit when it is checkable and `box` overlaps its hit
/// rectangle; applies the damage then.
template <class T> bool hitByBox(eng::Node* child, const eng::Rect& box, int damage) {
    T* target = static_cast<T*>(child);
    if (!target->isCheck() || !box.intersects(target->getCurBoundbox()))
        return false;
    target->underAttack(damage);
    return true;
}

} // namespace bullet_targets
