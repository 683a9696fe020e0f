// The hit test of projectiles: the first target in the battle layer's child
// order that the projectile overlaps takes the damage.

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "combat/TargetTable.h"
#include "state/GlobalData.h"

#include <vector>

namespace {

/// The first node of `nodes` (of the class `calls` names) that answers
/// isCheck and whose hit rectangle overlaps `box`; null when none does.
/// Both tests only look, so for a class hit through its node's own box the
/// cheaper box test goes first.
eng::Node* firstHit(const std::vector<eng::Node*>& nodes, const TARGET_CALLS* calls,
                    const eng::Rect& box) {
    if (!calls)
        return nullptr;
    for (eng::Node* node : nodes) {
        if (calls->bPartTarget ? calls->isCheck(node) && box.intersects(calls->getCurBoundbox(node))
                               : box.intersects(node->getBoundingBox()) && calls->isCheck(node))
            return node;
    }
    return nullptr;
}

eng::Node* firstRocket(const std::vector<eng::Node*>& rockets, const eng::Rect& box) {
    for (eng::Node* node : rockets) {
        auto* rocket = static_cast<CBullet*>(node);
        if (rocket->isCheck() && rocket->getKind() == BULLET_TRACK_ROCKET &&
            box.intersects(rocket->getBoundingBox()))
            return node;
    }
    return nullptr;
}

} // namespace

bool CBullet::hitAsPlayerBullet(CTargetLists& lists, const eng::Rect& box) {
    const TARGET_TABLE& table = TARGET_TABLE::get();
    // Each list gives its first hit; the one earliest in the layer's child
    // order is the target a walk of all the children would have met first.
    struct CANDIDATE {
        const TARGET_CALLS* calls; // null for an enemy rocket
        eng::Node* node;
    };
    auto firstOf = [&](int tag) {
        const TARGET_CALLS* calls = table.forChild(tag, m_nLevel);
        return CANDIDATE{calls, firstHit(lists.tagged(tag), calls, box)};
    };
    const CANDIDATE found[] = {
        firstOf(TAG_ENEMY_PLANE), firstOf(TAG_ARMY),
        firstOf(TAG_HELICOPTER),  firstOf(TAG_BOSS),
        firstOf(TAG_DRONE),       {nullptr, firstRocket(lists.enemyRockets(), box)},
    };
    const CANDIDATE* first = nullptr;
    for (const CANDIDATE& c : found)
        if (c.node && (!first || CTargetLists::before(c.node, first->node)))
            first = &c;
    if (!first)
        return false;

    m_nState = BULLET_STATE_REMOVE;
    if (!first->calls) {
        static_cast<CBullet*>(first->node)->underAttack(m_data.nAttack);
        return true;
    }
    first->calls->underAttack(first->node, m_data.nAttack);
    if (first->calls->bChargesBomb)
        CGlobalData::getSingleton().addBombPercentage();
    return true;
}

bool CBullet::hitAsEnemyBullet(eng::Node* player) {
    const FIGHTER_CALLS& fighter = TARGET_TABLE::get().fighter;
    if (!fighter.known() || fighter.isDead(player))
        return false;
    const eng::Vec2 pos = getPosition();
    const eng::Vec2 playerPos = player->getPosition();
    // The shield turns shots coming down on the fighter; lasers and rockets
    // go through it.
    if (m_data.nKind != BULLET_LASER && m_data.nKind != BULLET_TRACK_ROCKET &&
        pos.y > playerPos.y && fighter.isShieldTaken(player) &&
        pos.distance(playerPos) < SHIELD_RADIUS) {
        setTag(TAG_PLAYER_BULLET);
        m_data.direction = (pos - playerPos).normalized();
        return true;
    }
    if (!getBoundingBox().intersects(player->getBoundingBox()))
        return false;
    m_nState = BULLET_STATE_REMOVE;
    // Removed even when the fighter ignores the damage (entering, invulnerable).
    fighter.underAttack(player, m_data.nAttack);
    return true;
}

void CBullet::fighterLogic() {
    if (m_nState > BULLET_STATE_FLYING)
        return;
    eng::Node* parent = getParent();
    if (!parent)
        return;
    // The lists hold only what this projectile can hit. The walk ends at the
    // first hit, and only a hit (through underAttack: badges, explosions,
    // pickups) changes the layer, so the walks need no copies.
    CTargetLists& lists = CTargetLists::of(parent);
    if (getTag() != TAG_PLAYER_BULLET) {
        const std::vector<eng::Node*>& players = lists.tagged(TAG_PLAYER);
        for (size_t i = 0; i < players.size(); ++i)
            if (hitAsEnemyBullet(players[i]))
                return;
        return;
    }
    hitAsPlayerBullet(lists, getBoundingBox());
}
