// The turret and the bursts of ground units: the turret follows the fighter,
// and every burst is three aimed shells half a second apart, then pairs
// every three seconds. The rocket carrier launches one rocket per burst.

#include "enemies/CArmySprite.h"

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"

#include <cmath>

namespace {

constexpr float kShellSpeed = 300.0f;  // points per second
constexpr float kRocketSpeed = 200.0f; // points per second at launch; it then steers
constexpr float kRadPerDeg = 0.017453292f;

} // namespace

void CArmySprite::aimTurret() {
    eng::Node* player = findPlayer(getParent());
    if (!player)
        return;
    // The turret picture points down at rotation 0.
    m_pTurret->setRotation(CBullet::headingOf(player->getPosition() - getPosition()) + 180.0f);
}

eng::Vec2 CArmySprite::aimDirection() const {
    eng::Vec2 aim{0, -1};
    if (eng::Node* player = findPlayer(getParent())) {
        eng::Vec2 d = player->getPosition() - getPosition();
        if (d.x != 0 || d.y != 0)
            aim = d.normalized();
    }
    return aim;
}

eng::Vec2 CArmySprite::getMuzzlePosition() const {
    // (0, -48) turned clockwise by the turret's rotation.
    const float a = -m_pTurret->getRotation() * kRadPerDeg;
    const eng::Vec2 muzzle = eng::Vec2{0, -MUZZLE_LENGTH}.rotatedAround({}, a);
    return getPosition() + muzzle;
}

void CArmySprite::fireShell() {
    eng::Node* layer = getParent();
    if (!layer)
        return;
    BULLET_DATA data;
    data.nKind = BULLET_03;
    data.fSpeed = kShellSpeed;
    data.direction = aimDirection();
    data.nAttack = m_armyData.nDamage;
    if (CBullet* shell = CBullet::createBullet(TAG_ENEMY_BULLET, data, BULLET_03)) {
        shell->setPosition(getMuzzlePosition());
        layer->addChild(shell, BULLET_Z);
    }
}

void CArmySprite::fireRocket() {
    eng::Node* layer = getParent();
    if (!layer)
        return;
    BULLET_DATA data;
    data.nKind = BULLET_TRACK_ROCKET;
    data.fSpeed = kRocketSpeed;
    data.direction = aimDirection();
    data.nAttack = 2 * m_armyData.nDamage;
    if (CBullet* rocket = CBullet::createBullet(TAG_ENEMY_BULLET, data, BULLET_TRACK_ROCKET)) {
        rocket->setPosition(getPosition());
        layer->addChild(rocket, BULLET_Z);
    }
}

void CArmySprite::fireBullet(float dt) {
    m_fShotTimer += dt;
    if (m_fShotTimer <= SHOT_GAP)
        return;
    // The shot after the second of a burst ends it; the next burst waits
    // BURST_WAIT again. The count restarts at 1, so later bursts are pairs.
    const bool lastOfBurst = m_nShotCount > 1;
    if (lastOfBurst) {
        m_fBurstWait = 0;
        m_nShotCount = 0;
    }
    m_fShotTimer = 0;
    ++m_nShotCount;
    if (m_armyData.nKind != ARMY_UNIT_02)
        fireShell();
    else if (lastOfBurst)
        // One rocket per burst, at its last shot: 3.5 s after going into
        // action, then every 3 s.
        fireRocket();
}
