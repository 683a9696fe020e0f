// The helicopter's aim-and-fire cycle, its volleys and its ramming. A
// gunship fires four passes of two volleys, a rocket carrier three passes of
// one rocket, each pass after a fresh turn toward the fighter; then it turns
// nose up and climbs out of the top of the screen.

#include "enemies/CHelicopterSprite.h"

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "combat/TargetTable.h"

namespace {

constexpr float kTurnTime = 0.5f;      // seconds to face the fighter
constexpr float kLeaveTurnTime = 1.0f; // seconds to turn nose up
constexpr float kClimbTime = 1.5f;     // seconds from the turn to the top edge
constexpr float kRocketPause = 1.0f;   // seconds after a rocket before the next step
constexpr int kLastPass = 3;           // passes begun before the last one
constexpr float kShellSpeed = 300.0f;  // points per second
constexpr float kRocketSpeed = 200.0f; // points per second at launch; it then steers
constexpr float kFanAngle = 25.0f;     // degrees between the gunship's shells
constexpr float kRadPerDeg = 0.017453292f;

} // namespace

void CHelicopterSprite::nextAction() {
    auto next = [this] {
        return eng::CallFunc::create([this] { nextAction(); });
    };
    auto fire = [this] {
        return eng::CallFunc::create([this] { fireBullet(); });
    };
    switch (m_nState) {
    case HELI_STATE_AIM: {
        eng::Node* player = findPlayer(getParent());
        if (!player)
            return;
        m_nState = HELI_STATE_FIRE;
        // At rotation 0 the nose points down the screen.
        const float bearing = CBullet::headingOf(player->getPosition() - getPosition());
        runAction(
            eng::Sequence::create({eng::RotateTo::create(kTurnTime, bearing + 180.0f), next()}));
        break;
    }
    case HELI_STATE_FIRE:
        if (m_nFirePasses < kLastPass) {
            m_nState = HELI_STATE_AIM;
            ++m_nFirePasses;
        } else {
            m_nState = HELI_STATE_TO_LEAVE;
        }
        if (m_enemyData.nKind == ENEMY_HELI_GUNSHIP)
            runAction(
                eng::Sequence::create({fire(), eng::Delay::create(m_fShotGap), fire(), next()}));
        else
            runAction(eng::Sequence::create({fire(), eng::Delay::create(kRocketPause), next()}));
        break;
    case HELI_STATE_TO_LEAVE:
        m_nState = HELI_STATE_LEAVING;
        runAction(eng::Sequence::create(
            {eng::RotateTo::create(kLeaveTurnTime, 180.0f),
             eng::MoveTo::create(kClimbTime, {getPositionX(), m_winSize.height}), next()}));
        break;
    case HELI_STATE_LEAVING:
        m_nState = HELI_STATE_FINISHED;
        break;
    default:
        break;
    }
}

void CHelicopterSprite::addShot(const BULLET_DATA& data, int picture) {
    eng::Node* layer = getParent();
    if (!layer)
        return;
    if (CBullet* shot = CBullet::createBullet(TAG_ENEMY_BULLET, data, picture)) {
        shot->setPosition(getPosition());
        layer->addChild(shot, BULLET_Z);
    }
}

void CHelicopterSprite::fireBullet() {
    if (m_enemyData.nKind == ENEMY_HELI_GUNSHIP) {
        m_bulletData.nKind = BULLET_03;
        m_bulletData.fSpeed = kShellSpeed;
        m_bulletData.nAttack = m_enemyData.nDamage;
        // Down the nose, then 25 degrees to either side of it.
        const eng::Vec2 nose = eng::Vec2{0, -1}.rotatedAround({}, -getRotation() * kRadPerDeg);
        const float turns[] = {0.0f, kFanAngle, -2.0f * kFanAngle};
        m_bulletData.direction = nose;
        for (float turn : turns) {
            m_bulletData.direction = m_bulletData.direction.rotatedAround({}, turn * kRadPerDeg);
            addShot(m_bulletData, BULLET_04);
        }
        return;
    }
    BULLET_DATA rocket;
    rocket.nKind = BULLET_TRACK_ROCKET;
    rocket.fSpeed = kRocketSpeed;
    rocket.direction = {-1, 0};
    rocket.nAttack = 2 * m_enemyData.nDamage;
    addShot(rocket, BULLET_TRACK_ROCKET);
}

void CHelicopterSprite::boundPlayer() {
    eng::Node* player = findPlayer(getParent());
    const FIGHTER_CALLS& fighter = TARGET_TABLE::get().fighter;
    if (!player || !fighter.known() || fighter.isDead(player) ||
        !getBoundingBox().intersects(player->getBoundingBox()))
        return;
    // Deadly for the fighter; the helicopter flies on unharmed.
    fighter.underAttack(player, m_enemyData.nDamage + RAM_DAMAGE);
}
