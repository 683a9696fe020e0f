#pragma once
// How projectiles and the super bomb talk to the classes they can hit, after
// the tag check. Only the combat code includes this.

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

/// `isCheck()` of an aircraft, ground unit or helicopter child; false for
/// any other tag.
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

/// The boss of class `bossClass` (2 to 7 for CBossTwo to CBossSeven): hit as
/// above. Any other class, among them the first boss's, is passed through.
inline bool hitBoss(int bossClass, eng::Node* child, const eng::Rect& box, int damage) {
    switch (bossClass) {
    case 2:
        return hitByBox<CBossTwo>(child, box, damage);
    case 3:
        return hitByBox<CBossThree>(child, box, damage);
    case 4:
        return hitByBox<CBossFour>(child, box, damage);
    case 5:
        return hitByBox<CBossFive>(child, box, damage);
    case 6:
        return hitByBox<CBossSix>(child, box, damage);
    case 7:
        return hitByBox<CBossSeven>(child, box, damage);
    default:
        return false;
    }
}

} // namespace bullet_targets
