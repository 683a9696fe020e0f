#pragma once
// Records and kind enumerations held by the game state. Every record is a
// plain value, copied freely; kinds are plain integers in records and calls.

#include "engine/geometry.h"

#include <string>
#include <vector>

constexpr int PLAYER_KIND_COUNT = 6;
constexpr int LEVEL_COUNT = 8;
/// Aircraft kinds the kill counts keep (the mine, kind 8, is never counted).
constexpr int AIR_SCORE_KINDS = 8;
/// Ground-unit count entries: two kinds share each entry.
constexpr int ARMY_SCORE_ENTRIES = 4;

enum PLAYER_KINDS : int {
    PLAYER_PLANE_01 = 0,
    PLAYER_PLANE_02 = 1,
    PLAYER_PLANE_03 = 2,
    PLAYER_PLANE_04 = 3,
    PLAYER_PLANE_05 = 4,
    PLAYER_PLANE_06 = 5,
};

enum ENEMY_KINDS : int {
    ENEMY_PLANE_01 = 0,
    ENEMY_PLANE_02 = 1,
    ENEMY_PLANE_03 = 2,
    ENEMY_PLANE_04 = 3,
    ENEMY_HELI_GUNSHIP = 4,
    ENEMY_HELI_ROCKET = 5,
    ENEMY_MINE_LAYER = 6,
    ENEMY_HEAVY_PLANE = 7,
    ENEMY_MINE = 8, // dropped by the mine layer; never in a wave script
};

enum ARMY_KINDS : int {
    ARMY_UNIT_01 = 0,
    ARMY_UNIT_02 = 1,
    ARMY_UNIT_03 = 2,
    ARMY_UNIT_04 = 3,
    ARMY_UNIT_05 = 4,
    ARMY_UNIT_06 = 5,
    ARMY_UNIT_07 = 6,
    ARMY_UNIT_08 = 7,
};

/// The boss of each mission (the mission number for 1 to 7).
enum BOSS_KINDS : int {
    BOSS_01 = 1,      ///< CBoss, the commando wave
    BOSS_02 = 2,      ///< CBossTwo
    BOSS_03 = 3,      ///< CBossThree
    BOSS_04 = 4,      ///< CBossFour
    BOSS_05 = 5,      ///< CBossFive
    BOSS_06 = 6,      ///< CBossSix
    BOSS_07 = 7,      ///< CBossSeven with its drones
    BOSS_ENDLESS = 8, ///< the endless mission draws one of 2 to 7
};

/// One fighter kind.
struct PLAYER_DATA {
    int nKind = 0;  // PLAYER_KINDS
    int nSpeed = 0; // points per second
    int nArmor = 0;
    int nAttack = 0; // damage of each main-gun bullet
    int nBonus = 0;  // item bonus
    int nHP = 0;
    int nPlaneNum = 0; // number in the fighter's "PC_Plane" frame names
    bool operator==(const PLAYER_DATA&) const = default;
};

/// One aircraft or helicopter kind.
struct ENEMY_DATA {
    int nKind = 0;  // ENEMY_KINDS
    int nImage = 0; // number in the "NPC_Plane" frame names
    int nScore = 0;
    float fSpeed = 0; // points per second
    int nHP = 0;
    int nDamage = 0; // of its shots and of ramming
    bool operator==(const ENEMY_DATA&) const = default;
};

/// One ground-unit kind.
struct ARMY_DATA {
    int nKind = 0;  // ARMY_KINDS
    int nImage = 0; // number in the "NPC_Tank" frame names
    int nScore = 0;
    float fSpeed = 0;    // points per second
    eng::Vec2 direction; // of travel
    int nHP = 0;
    int nDamage = 0;
    bool operator==(const ARMY_DATA&) const = default;
};

/// One mission.
struct LEVEL_DATA {
    int nLevel = 0;      // mission number, 1 to 8
    std::string strName; // not shown
    float fMapSpeed = 0; // scroll speed of map and airport, points per second
    float fBossTime = 0; // battle-clock seconds after which the boss enters
    bool operator==(const LEVEL_DATA&) const = default;
};

/// One scripted aircraft.
struct FLY_DATA {
    int nAttitude = 0;  // FLYING_ATTITUDE: the flight path
    eng::Vec2 startPos; // screen coordinates
    float fTime = 0;    // spawn time on the battle clock, seconds
    int nKind = 0;      // ENEMY_KINDS
    bool operator==(const FLY_DATA&) const = default;
};

/// One scripted ground unit.
struct LAND_DATA {
    eng::Vec2 startPos;
    float fTime = 0; // spawn time on the battle clock, seconds
    int nKind = 0;   // ARMY_KINDS
    bool operator==(const LAND_DATA&) const = default;
};

/// One sprite of a machine boss's body.
struct BOSS_PART {
    /// Its intact picture; a part that can be wrecked has "_01.png" at the
    /// end and shows "_02.png" once wrecked. Null: an invisible box of `box`.
    const char* szFrame = nullptr;
    /// Its position in fractions of the boss's content size, or where
    /// `bOnBase`, of the base picture's size from the base's lower-left corner.
    eng::Vec2 place;
    eng::Vec2 anchor{0.5f, 0.5f};
    int nZOrder = 0;
    bool bHidden = false;
    /// Placed by the base picture (the boss's first part).
    bool bOnBase = false;
    /// A child of the base rather than of the boss (it turns with the base).
    bool bChildOfBase = false;
    eng::Size box; ///< size of an invisible box, points
    bool operator==(const BOSS_PART&) const = default;
};

/// The hit points of one stage of a boss.
struct BOSS_POOL {
    int nHP = 0; ///< outside the endless mission
    /// In the endless mission the pool is (bosses beaten x 0.4 + 1) x this
    /// base; 0: the pool is the same there.
    int nEndlessBase = 0;
    bool operator==(const BOSS_POOL&) const = default;
};

/// The numbers of one machine boss (BOSS_KINDS 2 to 7): its size, its pools
/// stage by stage and the parts it is built of.
struct BOSS_DATA {
    int nKind = 0; // BOSS_KINDS
    eng::Size contentSize;
    std::vector<BOSS_POOL> vPools; ///< stage one first
    std::vector<BOSS_PART> vParts; ///< in the order the boss adds them
    /// Drone stations (the seventh boss), in fractions of the content size
    /// from the boss's centre, and each drone's pool.
    std::vector<eng::Vec2> vDroneStations;
    BOSS_POOL dronePool;
    bool operator==(const BOSS_DATA&) const = default;
};
