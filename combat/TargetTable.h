#pragma once
// How projectiles, pickups, the super bomb and the enemies reach the classes
// they hit, without knowing them: one row of calls per target class, bound to
// that class's own non-virtual members (isCheck, getCurBoundbox, underAttack)
// and reached after the tag check. The battle layer, which knows every class,
// fills the table once at its set-up.

#include "engine/geometry.h"
#include "engine/node.h"

#include <array>

/// The target contract of one class. A row without calls (an empty table)
/// is nothing that can be hit.
struct TARGET_CALLS {
    bool (*isCheck)(eng::Node* node) = nullptr;
    /// The hit rectangle in battle-layer coordinates.
    eng::Rect (*getCurBoundbox)(eng::Node* node) = nullptr;
    void (*underAttack)(eng::Node* node, int damage) = nullptr;

    bool known() const { return isCheck != nullptr; }
};

/// The fighter as shots, rams and pickups see it.
struct FIGHTER_CALLS {
    bool (*isDead)(eng::Node* fighter) = nullptr;
    bool (*isShieldTaken)(eng::Node* fighter) = nullptr;
    void (*underAttack)(eng::Node* fighter, int damage) = nullptr;
    // What collecting a pickup does to the fighter (lives go to the game state).
    void (*addHealthPoint)(eng::Node* fighter, int amount) = nullptr;
    void (*addItemKind)(eng::Node* fighter, int kind) = nullptr;

    bool known() const { return isDead != nullptr; }
};

struct TARGET_TABLE {
    /// Boss kinds 0 to 8; rows 2 to 7 are the machine bosses CBossTwo to
    /// CBossSeven. The first boss has no row: shots and bombs pass through it.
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
    /// The row of boss kind `kind`; null when shots pass through that boss.
    const TARGET_CALLS* forBoss(int kind) const;

    /// The table the battle layer filled; empty rows until then.
    static const TARGET_TABLE& get();
    /// Fills the table. Called by the battle layer's set-up; filling it again
    /// with the same rows changes nothing.
    static void install(const TARGET_TABLE& table);
};
