#pragma once
// How a projectile talks to the classes it can hit, after the tag check.
// Only the projectile code includes this. Target classes that arrive with
// later kinds of enemies are picked up when their headers are present;
// until then a projectile passes through children of that tag, as it passes
// through the first boss.

#include "combat/Tags.h"
#include "enemies/CEnemySprite.h"
#include "engine/node.h"
#include "player/CPlayerSprite.h"

#if __has_include("enemies/CArmySprite.h")
#include "enemies/CArmySprite.h"
#define KORVANTA_HAS_ARMY 1
#endif
#if __has_include("enemies/CHelicopterSprite.h")
#include "enemies/CHelicopterSprite.h"
#define KORVANTA_HAS_HELICOPTER 1
#endif
#if __has_include("enemies/CDrone.h")
#include "enemies/CDrone.h"
#define KORVANTA_HAS_DRONE 1
#endif
#if __has_include("enemies/CBossTwo.h")
#include "enemies/CBossTwo.h"
#define KORVANTA_HAS_BOSS_2 1
#endif
#if __has_include("enemies/CBossThree.h")
#include "enemies/CBossThree.h"
#define KORVANTA_HAS_BOSS_3 1
#endif
#if __has_include("enemies/CBossFour.h")
#include "enemies/CBossFour.h"
#define KORVANTA_HAS_BOSS_4 1
#endif
#if __has_include("enemies/CBossFive.h")
#include "enemies/CBossFive.h"
#define KORVANTA_HAS_BOSS_5 1
#endif
#if __has_include("enemies/CBossSix.h")
#include "enemies/CBossSix.h"
#define KORVANTA_HAS_BOSS_6 1
#endif
#if __has_include("enemies/CBossSeven.h")
#include "enemies/CBossSeven.h"
#define KORVANTA_HAS_BOSS_7 1
#endif

namespace bullet_targets {

/// `isCheck()` of an aircraft, ground unit or helicopter child; false for a
/// tag whose class is not part of the game yet.
inline bool isCheck(eng::Node* child, int tag) {
    switch (tag) {
    case TAG_ENEMY_PLANE:
        return static_cast<CEnemySprite*>(child)->isCheck();
#ifdef KORVANTA_HAS_ARMY
    case TAG_ARMY:
        return static_cast<CArmySprite*>(child)->isCheck();
#endif
#ifdef KORVANTA_HAS_HELICOPTER
    case TAG_HELICOPTER:
        return static_cast<CHelicopterSprite*>(child)->isCheck();
#endif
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
#ifdef KORVANTA_HAS_ARMY
    case TAG_ARMY:
        static_cast<CArmySprite*>(child)->underAttack(damage);
        break;
#endif
#ifdef KORVANTA_HAS_HELICOPTER
    case TAG_HELICOPTER:
        static_cast<CHelicopterSprite*>(child)->underAttack(damage);
        break;
#endif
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
