// Steering and movement of projectiles, and the choice of a tracking target.

#include "combat/BulletTargets.h"
#include "combat/CBullet.h"
#include "common/GameMath.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kDegPerRad = 57.29578f;
constexpr float kTrackHoldTime = 4.0f;    // seconds of hard turning at the fighter / of homing
constexpr float kRocketTurnFast = 120.0f; // degrees per second at the fighter, first 4 s
constexpr float kRocketTurnSlow = 6.0f;   // degrees per second at the fighter afterwards
constexpr float kThunderTurn = 60.0f;     // degrees per second of a homing thunder ball

// The smaller turn between two headings, corrected once as the rocket's
// guidance does it.
float turnTo(float desired, float rotation) {
    float diff = desired - rotation;
    if (diff > 180.0f)
        diff -= 360.0f;
    else if (diff < -180.0f)
        diff += 360.0f;
    return diff;
}

// A step never carries past the wanted heading (compared in whole degrees).
float noOvershoot(float diff, float step) {
    if (std::abs(static_cast<int>(diff)) < std::abs(static_cast<int>(step)))
        return diff;
    return step;
}

eng::Vec2 directionOf(float degrees) {
    float r = degrees / kDegPerRad;
    return {GameMath::sin(r), GameMath::cos(r)};
}

} // namespace

float CBullet::headingOf(eng::Vec2 d) {
    if (d.x == 0 && d.y == 0)
        return 0;
    // Level flight by the sign of x alone: a y of -0 would otherwise turn
    // a shot flying right to face left.
    if (d.y == 0)
        return d.x > 0 ? 90.0f : -90.0f;
    float a = GameMath::atan(d.x / d.y) * kDegPerRad;
    if (d.y < 0)
        a = d.x >= 0 ? 180.0f - std::abs(a) : 180.0f + std::abs(a);
    return a;
}

bool CBullet::needsNewTarget() const {
    eng::Node* target = m_pTarget.get();
    switch (m_nTargetTag) {
    case 0:
        return m_data.nKind == BULLET_TRACK_ROCKET || m_data.nKind == BULLET_THUNDER_BALL;
    case TAG_ENEMY_PLANE:
    case TAG_ARMY:
    case TAG_HELICOPTER:
        // A target taken out of the layer without first refusing hits is
        // dropped all the same; the weak handle keeps a destroyed one from
        // ever being touched.
        return !target || target->getParent() != getParent() ||
               !bullet_targets::isCheck(target, m_nTargetTag);
    case TAG_PLAYER:
        if (!target || target->getParent() != getParent())
            return true;
        return static_cast<CPlayerSprite*>(target)->isDead();
    default:
        return false;
    }
}

void CBullet::checkTarget() {
    m_pTarget.reset();
    m_nTargetTag = 0;
    eng::Node* parent = getParent();
    if (!parent)
        return;
    const bool mine = getTag() == TAG_PLAYER_BULLET;
    for (eng::Node* child : parent->getChildren()) {
        int tag = child->getTag();
        if (mine) {
            if ((tag == TAG_ENEMY_PLANE || tag == TAG_ARMY || tag == TAG_HELICOPTER) &&
                bullet_targets::isCheck(child, tag)) {
                m_pTarget = child;
                m_nTargetTag = tag;
                return;
            }
        } else if (tag == TAG_PLAYER) {
            if (!static_cast<CPlayerSprite*>(child)->isDead()) {
                m_pTarget = child;
                m_nTargetTag = tag;
            }
            return;
        }
    }
}

void CBullet::steerRocket(eng::Vec2 aim, float dt) {
    float desired = headingOf(aim - getPosition());
    float rotation = std::fmod(m_fRotation, 360.0f);
    float diff = turnTo(desired, rotation);
    float step = 0;
    switch (m_nTargetTag) {
    case TAG_ENEMY_PLANE:
        step = noOvershoot(diff, diff * dt * 4.0f);
        break;
    case TAG_ARMY:
    case TAG_HELICOPTER:
        step = diff * dt * 2.0f;
        break;
    case TAG_PLAYER:
        m_fTrackTime += dt;
        m_fTurnRate = m_fTrackTime <= kTrackHoldTime ? kRocketTurnFast : kRocketTurnSlow;
        step = noOvershoot(diff, diff > 0 ? m_fTurnRate * dt : -m_fTurnRate * dt);
        break;
    default:
        return;
    }
    setRotation(rotation + step);
    m_data.direction = directionOf(rotation + step);
}

void CBullet::steerThunderBall(eng::Vec2 aim, float dt) {
    float desired = headingOf(aim - getPosition());
    float rotation = std::fmod(m_fRotation, 360.0f);
    float diff = turnTo(desired, rotation);
    float step = noOvershoot(diff, diff > 0 ? kThunderTurn * dt : -kThunderTurn * dt);
    setRotation(rotation + step);
    m_data.direction = directionOf(rotation + step);
}

void CBullet::moveLogic(float dt) {
    if (needsNewTarget())
        checkTarget();
    m_fRotation = getRotation();

    eng::Node* target = m_pTarget.get();
    switch (m_data.nKind) {
    case BULLET_TRACK_ROCKET:
        if (target) {
            eng::Vec2 aim = m_nTargetTag == TAG_PLAYER ? target->getPosition()
                                                       : target->getBoundingBox().origin;
            steerRocket(aim, dt);
        }
        break;
    case BULLET_THUNDER_BALL:
        m_fTrackTime += dt;
        if (m_fTrackTime <= kTrackHoldTime && target)
            steerThunderBall(target->getPosition(), dt);
        break;
    case BULLET_SIN_RIGHT:
    case BULLET_SIN_LEFT: {
        // One weave takes 360 / fSpeed seconds.
        float swing = GameMath::sin(m_fLifeTime * 6.28f * m_data.fSpeed / 360.0f) * m_data.fParam;
        setPositionX(m_data.nKind == BULLET_SIN_RIGHT ? m_startPos.x + swing
                                                      : m_startPos.x - swing);
        break;
    }
    // The drift is added once per frame, not scaled by dt: it grows with age.
    case BULLET_CRESCENT_RIGHT:
        setPositionX(getPositionX() + m_fLifeTime * m_data.fParam);
        break;
    case BULLET_CRESCENT_LEFT:
        setPositionX(getPositionX() - m_fLifeTime * m_data.fParam);
        break;
    default:
        break;
    }

    setPosition(getPosition() + m_data.direction * (m_data.fSpeed * dt));
}
