// Steering and movement of projectiles, and the choice of a tracking target.

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "combat/TargetTable.h"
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
        {
            const TARGET_CALLS* calls = TARGET_TABLE::get().forTag(m_nTargetTag);
            return !target || target->getParent() != getParent() || !calls ||
                   !calls->isCheck(target);
        }
    case TAG_PLAYER: {
        if (!target || target->getParent() != getParent())
            return true;
        const FIGHTER_CALLS& fighter = TARGET_TABLE::get().fighter;
        return !fighter.known() || fighter.isDead(target);
    }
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
    const CTargetLists& lists = CTargetLists::of(parent);
    const TARGET_TABLE& table = TARGET_TABLE::get();
    if (getTag() != TAG_PLAYER_BULLET) {
        // Only the first fighter in the layer is considered, dead or not.
        eng::Node* player = lists.player();
        if (player && table.fighter.known() && !table.fighter.isDead(player)) {
            m_pTarget = player;
            m_nTargetTag = TAG_PLAYER;
        }
        return;
    }
    // The first checkable aircraft, ground unit or helicopter in the layer's
    // child order, not the nearest.
    eng::Node* first = nullptr;
    int firstTag = 0;
    for (int tag : {TAG_ENEMY_PLANE, TAG_ARMY, TAG_HELICOPTER}) {
        const TARGET_CALLS* calls = table.forTag(tag);
        if (!calls)
            continue;
        for (eng::Node* node : lists.tagged(tag)) {
            if (first && !CTargetLists::before(node, first))
                break;
            if (calls->isCheck(node)) {
                first = node;
                firstTag = tag;
                break;
            }
        }
    }
    if (first) {
        m_pTarget = first;
        m_nTargetTag = firstTag;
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
