// The hit test of projectiles: the first target in the battle layer's child
// order that the projectile overlaps takes the damage.

#include "combat/BulletTargets.h"
#include "combat/CBullet.h"
#include "state/GlobalData.h"

int CBullet::bossClassForLevel(int level) {
    if (level == 8)
        level = CGlobalData::getSingleton().getEndlessBossID();
    // Mission 1's boss is a wave of commandos: projectiles pass through it.
    return level >= 2 && level <= 7 ? level : 0;
}

bool CBullet::hitAsPlayerBullet(eng::Node* child, const eng::Rect& box) {
    const int tag = child->getTag();
    switch (tag) {
    case TAG_ENEMY_PLANE:
    case TAG_ARMY:
    case TAG_HELICOPTER:
        if (!bullet_targets::isCheck(child, tag) || !box.intersects(child->getBoundingBox()))
            return false;
        m_nState = BULLET_STATE_REMOVE;
        bullet_targets::underAttack(child, tag, m_data.nAttack);
        // Only hits on aircraft, helicopters and ground units charge the bomb.
        CGlobalData::getSingleton().addBombPercentage();
        return true;
    case TAG_BOSS:
        if (!bullet_targets::hitBoss(bossClassForLevel(m_nLevel), child, box, m_data.nAttack))
            return false;
        m_nState = BULLET_STATE_REMOVE;
        return true;
    case TAG_DRONE:
        if (!bullet_targets::hitByBox<CDrone>(child, box, m_data.nAttack))
            return false;
        m_nState = BULLET_STATE_REMOVE;
        return true;
    case TAG_ENEMY_BULLET: {
        auto* rocket = static_cast<CBullet*>(child);
        if (!rocket->isCheck() || rocket->getKind() != BULLET_TRACK_ROCKET ||
            !box.intersects(rocket->getBoundingBox()))
            return false;
        rocket->underAttack(m_data.nAttack);
        m_nState = BULLET_STATE_REMOVE;
        return true;
    }
    default:
        return false;
    }
}

bool CBullet::hitAsEnemyBullet(eng::Node* child) {
    if (child->getTag() != TAG_PLAYER)
        return false;
    auto* player = static_cast<CPlayerSprite*>(child);
    if (player->isDead())
        return false;
    const eng::Vec2 pos = getPosition();
    const eng::Vec2 playerPos = player->getPosition();
    // The shield turns shots coming down on the fighter; lasers and rockets
    // go through it.
    if (m_data.nKind != BULLET_LASER && m_data.nKind != BULLET_TRACK_ROCKET &&
        pos.y > playerPos.y && player->isShieldTaken() && pos.distance(playerPos) < SHIELD_RADIUS) {
        setTag(TAG_PLAYER_BULLET);
        m_data.direction = (pos - playerPos).normalized();
        return true;
    }
    if (!getBoundingBox().intersects(player->getBoundingBox()))
        return false;
    m_nState = BULLET_STATE_REMOVE;
    // Removed even when the fighter ignores the damage (entering, invulnerable).
    player->underAttack(m_data.nAttack);
    return true;
}

void CBullet::fighterLogic() {
    if (m_nState > BULLET_STATE_FLYING)
        return;
    eng::Node* parent = getParent();
    if (!parent)
        return;
    // The walk ends at the first hit, and only a hit (through underAttack:
    // badges, explosions, pickups) changes the child list; so the walk can
    // use the live list and needs no copy per projectile and frame. The tag
    // is checked in the loop itself: most children are nothing to this
    // projectile, and every projectile walks every child each frame.
    const std::vector<eng::Node*>& children = parent->getChildren();
    const size_t count = children.size();
    if (getTag() != TAG_PLAYER_BULLET) {
        for (size_t i = 0; i < count; ++i)
            if (children[i]->getTag() == TAG_PLAYER && hitAsEnemyBullet(children[i]))
                return;
        return;
    }
    const eng::Rect box = getBoundingBox();
    for (size_t i = 0; i < count; ++i) {
        const int tag = children[i]->getTag();
        const bool target = (tag >= TAG_ENEMY_PLANE && tag <= TAG_DRONE) || tag == TAG_ENEMY_BULLET;
        if (target && children[i] != this && hitAsPlayerBullet(children[i], box))
            return;
    }
}
