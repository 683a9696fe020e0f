/*
 * Keeps the one shared table and turns a tag, boss kind or mission into a row of it, giving null
 * for a row that cannot serve the request.
 */
#include "combat/TargetTable.h"

#include "combat/Tags.h"
#include "state/GlobalData.h"

namespace {

/// Mission 8 is endless: it draws its bosses from the other missions'.
constexpr int ENDLESS_LEVEL = 8;

TARGET_TABLE& table() {
    static TARGET_TABLE rows;
    return rows;
}

const TARGET_CALLS* filled(const TARGET_CALLS& row) {
    return row.known() ? &row : nullptr;
}

} // namespace

const TARGET_CALLS* TARGET_TABLE::forTag(int tag) const {
    switch (tag) {
    case TAG_ENEMY_PLANE:
        return filled(aircraft);
    case TAG_ARMY:
        return filled(army);
    case TAG_HELICOPTER:
        return filled(helicopter);
    case TAG_DRONE:
        return filled(drone);
    default:
        return nullptr;
    }
}

const TARGET_CALLS* TARGET_TABLE::forBoss(int kind) const {
    if (kind < 0 || kind >= BOSS_ROWS)
        return nullptr;
    const TARGET_CALLS& row = bosses[static_cast<size_t>(kind)];
    // A row with only a factory passes here so that its boss can be spawned; forChild filters it
    // out again.
    return row.known() || row.createBoss ? &row : nullptr;
}

const TARGET_CALLS* TARGET_TABLE::forChild(int tag, int level) const {
    if (tag != TAG_BOSS)
        return forTag(tag);
    // Mission 5 reads bosses[5]; mission 8 with a drawn ID of 3 reads bosses[3].
    const int kind =
        level == ENDLESS_LEVEL ? CGlobalData::getSingleton().getEndlessBossID() : level;
    const TARGET_CALLS* row = forBoss(kind);
    return row && row->known() ? row : nullptr;
}

const TARGET_TABLE& TARGET_TABLE::get() {
    return table();
}

void TARGET_TABLE::install(const TARGET_TABLE& rows) {
    // Overwrites the rows in place, so row pointers handed out earlier stay valid.
    table() = rows;
}
