// The hit test of projectiles: the first target in the battle layer's child
// order that the projectile overlaps takes the damage.

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "combat/TargetTable.h"
#include "state/GlobalData.h"

#include <vector>

namespace {

/// The first node of `nodes` whose own box overlaps `box` and that answers
/// isCheck; null when none does. Both tests only look, so the cheaper box
/// test goes first.
eng::Node* firstByNodeBox(const std::vector<eng::Node*>& nodes, const TARGET_CALLS* calls,
                          const eng::Rect& box) {
    if (!calls)
        return nullptr;
    for (eng::Node* node : nodes)
        if (box.intersects(node->getBoundingBox()) && calls->isCheck(node))
            return node;
    return nullptr;
}

/// The same for bosses and drones, whose hit rectangle is not their node's box.
eng::Node* firstByHitBox(const std::vector<eng::Node*>& nodes, const TARGET_CALLS* calls,
                         const eng::Rect& box) {
    if (!calls)
        return nullptr;
    for (eng::Node* node : nodes)
        if (calls->isCheck(node) && box.intersects(calls->getCurBoundbox(node)))
            return node;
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

int CBullet::bossClassForLevel(int level) {
    if (level == 8)
        level = CGlobalData::getSingleton().getEndlessBossID();
    // Mission 1's boss is a wave of commandos: projectiles pass through it.
    return level >= 2 && level <= 7 ? level : 0;
}

bool CBullet::hitAsPlayerBullet(CTargetLists& lists, const eng::Rect& box) {
    const TARGET_TABLE& table = TARGET_TABLE::get();
    // Each list gives its first hit; the one earliest in the layer's child
    // order is the target a walk of all the children would have met first.
    struct CANDIDATE {
        int tag;
        eng::Node* node;
    };
    const CANDIDATE found[] = {
        {TAG_ENEMY_PLANE,
         firstByNodeBox(lists.tagged(TAG_ENEMY_PLANE), table.forTag(TAG_ENEMY_PLANE), box)},
        {TAG_ARMY, firstByNodeBox(lists.tagged(TAG_ARMY), table.forTag(TAG_ARMY), box)},
        {TAG_HELICOPTER,
         firstByNodeBox(lists.tagged(TAG_HELICOPTER), table.forTag(TAG_HELICOPTER), box)},
        {TAG_BOSS,
         firstByHitBox(lists.tagged(TAG_BOSS), table.forBoss(bossClassForLevel(m_nLevel)), box)},
        {TAG_DRONE, firstByHitBox(lists.tagged(TAG_DRONE), table.forTag(TAG_DRONE), box)},
        {TAG_ENEMY_BULLET, firstRocket(lists.enemyRockets(), box)},
    };
    const CANDIDATE* first = nullptr;
    for (const CANDIDATE& c : found)
        if (c.node && (!first || CTargetLists::before(c.node, first->node)))
            first = &c;
    if (!first)
        return false;

    eng::Node* target = first->node;
    switch (first->tag) {
    case TAG_ENEMY_PLANE:
    case TAG_ARMY:
    case TAG_HELICOPTER:
        m_nState = BULLET_STATE_REMOVE;
        table.forTag(first->tag)->underAttack(target, m_data.nAttack);
        // Only hits on aircraft, helicopters and ground units charge the bomb.
        CGlobalData::getSingleton().addBombPercentage();
        return true;
    case TAG_BOSS:
        table.forBoss(bossClassForLevel(m_nLevel))->underAttack(target, m_data.nAttack);
        m_nState = BULLET_STATE_REMOVE;
        return true;
    case TAG_DRONE:
        table.drone.underAttack(target, m_data.nAttack);
        m_nState = BULLET_STATE_REMOVE;
        return true;
    default:
        static_cast<CBullet*>(target)->underAttack(m_data.nAttack);
        m_nState = BULLET_STATE_REMOVE;
        return true;
    }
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
