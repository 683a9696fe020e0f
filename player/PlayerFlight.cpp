// The fighter's flight: the per-frame update, steering under touch and tilt,
// banking, the flight to the approach point and the landing.

#include "player/CPlayerSprite.h"

#include "state/GlobalData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ATTITUDE_TICK = 0.1f; // one bank step at most per tick, seconds
constexpr float HIT_FLASH_TIME = 0.1f;
constexpr float SHIELD_TURN_RATE = 1080.0f; // degrees per second: three turns
/// The auto-fly ends within this many points of its target.
constexpr float ARRIVE_DISTANCE = 10.0f;
/// Under tilt the whole picture of the fighter stays on the screen, this far
/// above the bottom edge and below the top one: two bands of 75 points free
/// for the heads-up display.
constexpr float TILT_TOP_MARGIN = 150.0f;
constexpr float TILT_BOTTOM_MARGIN = 5.0f;
constexpr float LANDING_TIME = 1.5f;

} // namespace

void CPlayerSprite::playerUpdate(float dt) {
    m_fAttitudeTime += dt;
    if ((m_nState == PLAYER_STATE_ACTIVE || m_nState == PLAYER_STATE_AUTO_FLY ||
         m_nState == PLAYER_STATE_ARRIVED) &&
        m_fAttitudeTime > ATTITUDE_TICK) {
        m_fAttitudeTime -= ATTITUDE_TICK;
        setFlyingAttitude(m_targetPoint.x - getPositionX());
    }

    moveByState(dt);

    if (m_nState == PLAYER_STATE_ACTIVE) {
        fireBullet(dt);
        itemUpdate(dt);
    }

    recoverHitFlash(dt);

    if (m_pShieldSprite->isVisible())
        m_pShieldSprite->setRotation(m_pShieldSprite->getRotation() + dt * SHIELD_TURN_RATE);
}

void CPlayerSprite::moveByState(float dt) {
    if (m_nState == PLAYER_STATE_ACTIVE) {
        if (CGlobalData::getSingleton().isGravityControl())
            moveUnderTilt(dt);
        else
            moveTowardsTarget(dt);
    } else if (m_nState == PLAYER_STATE_AUTO_FLY) {
        autoFly(dt);
    }
}

void CPlayerSprite::moveUnderTilt(float dt) {
    const float speed = static_cast<float>(m_curData.nSpeed);
    // The picture, not the smaller body that is hit: a fighter held at an
    // edge is seen whole, as one steered there by a finger.
    const eng::Size seen = m_pictureSize;
    eng::Vec2 p = getPosition() + m_gravityOffset * speed * dt;
    p.x = std::clamp(p.x, seen.width * 0.5f, m_winSize.width - seen.width * 0.5f);
    p.y = std::clamp(p.y, seen.height * 0.5f + TILT_BOTTOM_MARGIN,
                     m_winSize.height - seen.height * 0.5f - TILT_TOP_MARGIN);
    setPosition(p);
    // A target one second of tilt ahead, so the bank tick leans with the tilt.
    m_targetPoint = p + m_gravityOffset * speed;
}

void CPlayerSprite::moveTowardsTarget(float dt) {
    const eng::Vec2 p = getPosition();
    const eng::Vec2 step =
        (m_targetPoint - p).normalized() * static_cast<float>(m_curData.nSpeed) * dt;
    if (p.distance(m_targetPoint) > step.length())
        setPosition(p + step);
    else
        setPosition(m_targetPoint);
}

void CPlayerSprite::autoFly(float dt) {
    const eng::Vec2 p = getPosition();
    if (p.distance(m_targetPoint) > ARRIVE_DISTANCE) {
        setPosition(p +
                    (m_targetPoint - p).normalized() * static_cast<float>(m_curData.nSpeed) * dt);
    } else {
        setPosition(m_targetPoint);
        m_nState = PLAYER_STATE_ARRIVED;
    }
}

void CPlayerSprite::recoverHitFlash(float dt) {
    if (m_bNormalColor)
        return;
    m_fHurtTime += dt;
    if (m_fHurtTime > HIT_FLASH_TIME) {
        m_fHurtTime = 0;
        setFramesColor(m_savedColor);
        m_bNormalColor = true;
    }
}

void CPlayerSprite::setFlyingAttitude(float dx) {
    if (m_vecFrames.empty())
        return;
    const unsigned count = static_cast<unsigned>(m_vecFrames.size());
    const unsigned level = count / 2;
    const int distance = static_cast<int>(dx);
    if (std::abs(distance) >= 1) {
        if (distance > 0 && m_nFrameIndex + 1 < count)
            ++m_nFrameIndex;
        else if (distance < 0 && m_nFrameIndex > 0)
            --m_nFrameIndex;
    } else if (m_nFrameIndex > level) {
        --m_nFrameIndex;
    } else if (m_nFrameIndex < level) {
        ++m_nFrameIndex;
    }
    displayFrameByIndex(m_nFrameIndex);
}

void CPlayerSprite::displayFrameByIndex(unsigned index) {
    if (index >= m_vecFrames.size())
        return;
    for (eng::Sprite* frame : m_vecFrames)
        frame->setVisible(false);
    m_vecFrames[index]->setVisible(true);
    m_nFrameIndex = index;
}

void CPlayerSprite::setAutoFly() {
    // A destroyed fighter stays where it exploded; its end is final.
    if (isDead())
        return;
    m_nState = PLAYER_STATE_AUTO_FLY;
    m_targetPoint = {0.5f * m_winSize.width, 0.2f * m_winSize.height};
    removeAllItem();
}

void CPlayerSprite::runLand(eng::Vec2 p) {
    const LEVEL_DATA level = CGlobalData::getSingleton().getCurLevelData();
    if (level.nLevel % 4 == 1) {
        // Missions 1 and 5 have a visible airport: touch down on it, shrinking
        // as the shadow slides under the fighter.
        runAction(eng::Spawn::create(
            {eng::MoveTo::create(LANDING_TIME, p), eng::ScaleTo::create(LANDING_TIME, 0.5f)}));
        m_pShadow->runAction(
            eng::MoveTo::create(LANDING_TIME, {BODY_WIDTH * 0.5f, BODY_HEIGHT * 0.5f}));
    } else {
        runAction(eng::MoveTo::create(
            LANDING_TIME, {getPositionX(), m_winSize.height + getContentSize().height}));
    }
}
