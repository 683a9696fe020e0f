#pragma once
// What a projectile is: its picture kinds (which are also its behaviour
// kinds) and the parameters it is fired with.

#include "engine/geometry.h"

/// Picture kind (third argument of CBullet::createBullet) and behaviour kind
/// (BULLET_DATA::nKind). An enemy may fire one picture with another behaviour.
enum BULLET_KINDS : int {
    BULLET_01 = 0,              ///< straight
    BULLET_02 = 1,              ///< straight
    BULLET_03 = 2,              ///< straight, spins 360 degrees per second
    BULLET_04 = 3,              ///< straight, spins 360 degrees per second
    BULLET_FIRE_BALL = 4,       ///< straight, animated
    BULLET_TRACK_ROCKET = 5,    ///< tracks a target; an enemy rocket can be shot down
    BULLET_SUPER_GUN = 6,       ///< straight, animated
    BULLET_LASER = 7,           ///< straight; the shield never deflects it
    BULLET_THUNDER_BALL = 8,    ///< homes on a target for its first 4 s
    BULLET_10 = 9,              ///< straight
    BULLET_SIN_RIGHT = 10,      ///< weaves about its start x, first to the right
    BULLET_SIN_LEFT = 11,       ///< weaves, first to the left
    BULLET_CRESCENT_RIGHT = 12, ///< curves ever faster to the right
    BULLET_CRESCENT_LEFT = 13,  ///< curves ever faster to the left
};

/// The parameters of one projectile, passed by value.
struct BULLET_DATA {
    int nKind = BULLET_01;     ///< behaviour kind (BULLET_KINDS)
    float fSpeed = 0;          ///< points per second along `direction`
    eng::Vec2 direction{0, 1}; ///< unit vector of travel; (0, 1) is straight up
    int nAttack = 0;           ///< damage dealt on a hit
    /// Weaving kinds: sideways amplitude in points. Crescent kinds: sideways
    /// drift per frame for each second of age. Ignored by the others.
    float fParam = 0;
};
