#pragma once
// The one place every enemy class is reached through, without being known:
// a row per class (by tag) and per boss kind, bound to that class's own
// non-virtual members and reached after the tag check. Projectiles, pickups,
// the super bomb and the enemies hit through the target contract (isCheck,
// getCurBoundbox, underAttack); the autoplay pilot reads what is still in
// play and what threatens; the state hash reads hit points; the battle spawns
// each class by its factory. The battle layer, which knows every class, fills
// the table once at its set-up.

#include "engine/geometry.h"
#include "engine/node.h"
#include "state/GameTypes.h"

#include <array>

/// One enemy class. A row without calls (an empty table) is nothing that can
/// be hit.
struct TARGET_CALLS {
    // The target contract.
    bool (*isCheck)(eng::Node* node) = nullptr;
    /// The hit rectangle in battle-layer coordinates.
    eng::Rect (*getCurBoundbox)(eng::Node* node) = nullptr;
    void (*underAttack)(eng::Node* node, int damage) = nullptr;

    /// Hit points left (of the current stage, for a boss).
    int (*getHP)(const eng::Node* node) = nullptr;
    /// False from the moment it begins to die (explodes, lies as a wreck):
    /// no longer a threat or a mark for the pilot.
    bool (*inPlay)(const eng::Node* node) = nullptr;
    /// For a ground unit: the speed it rides down the screen with, whose gun
    /// the pilot keeps clear of (points per second); null for the others.
    eng::Vec2 (*groundVelocity)(const eng::Node* node) = nullptr;
    /// It rams the fighter (aircraft, helicopters): the pilot keeps clear of
    /// its body.
    bool bRams = false;
    /// Its hit rectangle is the part it is fought through now, holding its
    /// station (bosses, drones), not its node's own box.
    bool bPartTarget = false;
    /// Hits of the fighter's shots on it charge the super bomb.
    bool bChargesBomb = false;

    /// Z-order in the battle layer of what the factory makes.
    int nZOrder = 0;
    // The factory, by what the class is made from; the others stay null.
    /// An aircraft of `fly`'s kind on its path, with `weapon` (ENEMY_WEAPON).
    eng::Node* (*createFlying)(const FLY_DATA& fly, int weapon) = nullptr;
    /// A ground unit of `land`'s kind.
    eng::Node* (*createLanding)(const LAND_DATA& land) = nullptr;
    eng::Node* (*createBoss)() = nullptr;

    bool known() const { return isCheck != nullptr; }
};

/// The fighter as shots, rams, pickups and the state hash see it.
struct FIGHTER_CALLS {
    bool (*isDead)(eng::Node* fighter) = nullptr;
    bool (*isShieldTaken)(eng::Node* fighter) = nullptr;
    void (*underAttack)(eng::Node* fighter, int damage) = nullptr;
    // What collecting a pickup does to the fighter (lives go to the game state).
    void (*addHealthPoint)(eng::Node* fighter, int amount) = nullptr;
    void (*addItemKind)(eng::Node* fighter, int kind) = nullptr;
    int (*getHP)(const eng::Node* fighter) = nullptr;

    bool known() const { return isDead != nullptr; }
};

struct TARGET_TABLE {
    /// Boss kinds 0 to 8 (BOSS_KINDS); rows 1 to 7 are CBoss and CBossTwo to
    /// CBossSeven.
    static constexpr int BOSS_ROWS = 9;

    TARGET_CALLS aircraft;                        ///< TAG_ENEMY_PLANE
    TARGET_CALLS army;                            ///< TAG_ARMY
    TARGET_CALLS helicopter;                      ///< TAG_HELICOPTER
    TARGET_CALLS drone;                           ///< TAG_DRONE
    std::array<TARGET_CALLS, BOSS_ROWS> bosses{}; ///< TAG_BOSS, by boss kind
    FIGHTER_CALLS fighter;                        ///< TAG_PLAYER

    /// The row of an aircraft, ground unit, helicopter or drone tag; null for
    /// any other tag or a row never filled.
    const TARGET_CALLS* forTag(int tag) const;
    /// The row of boss kind `kind`: its class's calls and factory; null for a
    /// kind without a class. The first boss (the commando wave) is spawned
    /// through its row but answers none of the target calls: shots and
    /// bombs pass through it, its commandos are the targets.
    const TARGET_CALLS* forBoss(int kind) const;
    /// The row of a battle-layer child tagged `tag` during mission `level`,
    /// when it can be hit: forTag, or for TAG_BOSS the row of the mission's
    /// boss (in the endless mission, the boss it drew).
    const TARGET_CALLS* forChild(int tag, int level) const;

    /// The table the battle layer filled; empty rows until then.
    static const TARGET_TABLE& get();
    /// Fills the table. Called by the battle layer's set-up; filling it again
    /// with the same rows changes nothing.
    static void install(const TARGET_TABLE& table);
};
