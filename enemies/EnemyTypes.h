#pragma once
// The flight paths and weapon patterns of enemy aircraft. Plain integers, as
// they travel in the wave-script records and in calls.

/// Flight path of an aircraft (the first field of FLY_DATA).
enum FLYING_ATTITUDE : int {
    ATTITUDE_DIVE = 0,
    ATTITUDE_CROSS_RIGHT = 1,
    ATTITUDE_CROSS_LEFT = 2,
    ATTITUDE_SLANT_RIGHT = 3,
    ATTITUDE_SLANT_LEFT = 4,
    ATTITUDE_ARC_DOWN_LEFT = 5,
    ATTITUDE_ARC_DOWN_RIGHT = 6,
    ATTITUDE_ARC_UP_LEFT = 7,
    ATTITUDE_ARC_UP_RIGHT = 8,
    ATTITUDE_UTURN_FROM_LEFT = 9,
    ATTITUDE_UTURN_FROM_RIGHT = 10,
    ATTITUDE_CURVE_IN_LEFT = 11,
    ATTITUDE_CURVE_IN_RIGHT = 12,
    ATTITUDE_CURVE_OUT_RIGHT = 13,
    ATTITUDE_CURVE_OUT_LEFT = 14,
    ATTITUDE_NONE = 15,
    ATTITUDE_HELICOPTER = 16,
    ATTITUDE_SWEEP_LEFT = 17,
    ATTITUDE_MINE_FALL = 18,
    ATTITUDE_HEAVY_DIVE = 19,
};

/// Weapon pattern of an aircraft, chosen by whoever launches it.
enum ENEMY_WEAPON : int {
    WEAPON_SINGLE_SHOT = 0,  ///< at most one aimed shot, with probability 0.6
    WEAPON_NONE = 1,         ///< never fires (mines)
    WEAPON_FAN_VOLLEY = 2,   ///< one downward fan of ten shots
    WEAPON_MINE_LAYER = 3,   ///< up to nine mines while crossing the screen
    WEAPON_AIMED_REPEAT = 4, ///< an aimed shot at every firing
};
