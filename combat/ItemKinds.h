#pragma once
// Kinds of pickups and of the timed items they start on the fighter. The held
// item kept in the game state is one of these; 0 means none.

enum ITEM_KINDS : int {
    ITEM_NONE = 0, ///< no item; asking for a pickup of this kind draws one at random
    ITEM_HP = 1,
    ITEM_FIRE_DEFAULT = 2, ///< main-gun power-up
    ITEM_FIRE_BALL = 3,
    ITEM_IRON_CURTAIN = 4, ///< invulnerability
    ITEM_SHIELD_TAKEN = 5, ///< deflecting shield
    ITEM_TRACK_ROCKET = 6,
    ITEM_SUPER_GUN = 7,
    ITEM_LIFE = 8,
    ITEM_WING_MAN = 9,
    ITEM_SIDE_BULLET = 10,
};
