// The fifth boss: entry, turret, the three stages, hits and the blasts.

#include "enemies/CBossFive.h"

#include "combat/Tags.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

constexpr float kShotInterval = 1.0f;
constexpr float kRocketInterval = 2.0f;
constexpr int kShotAttack = 16;
constexpr int kRocketAttack = 26;
constexpr int kLaserAttack = 26;
/// This boss keeps half the heads-up band between it and the top.
constexpr float kTop = HUD_BAND / 2;

} // namespace

CBossFive* CBossFive::createBoss() {
    return createBossNode(new CBossFive(), TAG_BOSS);
}

bool CBossFive::createSprite() {
    return m_core.createSprite(this, BOSS_05, [this](float dt) { bossUpdate(dt); });
}

void CBossFive::onEnter() {
    eng::Node::onEnter();
    if (!m_core.buildBody(this, parts()))
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    // The boss waits below the bottom edge of the screen, and its slide ends at 0.2 of the width,
    // where the sweep's first leg starts.
    m_core.runEntry(this,
                    {{0, -getContentSize().height},
                     1.5f,
                     {w / 2, 1.2f * h - HUD_BAND},
                     1.0f,
                     {w / 2, 0.8f * h - HUD_BAND},
                     eng::Vec2{0.2f * w, 0.8f * h - HUD_BAND}},
                    [this] { bossCallback(); });
    m_core.enter(m_core.m_pBase->getColor());
}

void CBossFive::onExit() {
    // leave clears the fields listed by parts(); m_pCurPart is not among them, so it is cleared
    // separately and isCheck turns false.
    m_core.leave(this, parts());
    m_pCurPart = nullptr;
    eng::Node::onExit();
}

void CBossFive::bossUpdate(float dt) {
    switch (m_core.m_nState) {
    case STATE_STAGE1:
        if (tick(m_core.m_fStageTimer, dt, kShotInterval))
            fire(getParent(), shotData(BULLET_10, 150, {0, -1}, kShotAttack), BULLET_10,
                 getPosition() - eng::Vec2{0, 0.4f * getContentSize().height}, 30);
        break;
    case STATE_STAGE2:
        rockets(dt, -0.225f, -0.11f, {-1, 0});
        break;
    case STATE_STAGE3:
        rockets(dt, 0.11f, 0.225f, {1, 0});
        break;
    default:
        break;
    }
    // Outside the switch, so the flash clock and the escorts are also updated while no stage
    // attack runs.
    m_core.update(this, dt);
}

void CBossFive::rockets(float dt, float x1, float x2, eng::Vec2 direction) {
    if (!tick(m_core.m_fStageTimer, dt, kRocketInterval))
        return;
    const eng::Vec2 pos = getPosition();
    const eng::Size size = getContentSize();
    // Offsets are fractions of the content size, taken from the boss's position. For a 400 by 200
    // boss at (320, 700), stage two launches at x 230 and 276, both at y 733.
    for (float fx : {x1, x2})
        fireRocket(getParent(), kRocketAttack, direction,
                   {pos.x + fx * size.width, pos.y + 0.165f * size.height}, 31);
}

void CBossFive::startTurret() {
    if (!m_pGun)
        return;
    // The first delay gives the turret time to turn before the laser leaves; a full cycle takes
    // twice AIM_TIME. The loop runs on the gun, so stopping the boss's own actions does not stop
    // it.
    m_pGun->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::CallFunc::create([this] { lockTarget(); }), eng::Delay::create(AIM_TIME),
         eng::CallFunc::create([this] { lockFire(); }), eng::Delay::create(AIM_TIME)})));
}

void CBossFive::lockTarget() {
    aimTurret(m_pGun, getPosition(), getParent());
}

void CBossFive::lockFire() {
    fireTurretLaser(getParent(), m_pGun, getPosition(), kLaserAttack, 35);
}

bool CBossFive::isCheck() const {
    return m_core.isFighting() && m_pCurPart;
}

eng::Rect CBossFive::getCurBoundbox() const {
    return partBox(this, m_pCurPart);
}

void CBossFive::underAttack(int damage) {
    if (!isCheck() || !m_core.takeHit({m_pCurPart}, damage))
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    // The turret stops with every stage; the next stage starts it again.
    if (m_pGun)
        m_pGun->stopAllActions();
    switch (m_core.endStage()) {
    case STATE_TRANSITION1:
        // Only the sweep is stopped here; it would otherwise keep moving the boss against the
        // MoveTo below.
        m_core.stopMoveAction(this);
        m_core.showDamaged(m_pBody01);
        m_core.showDamaged(m_pBody04);
        runAction(eng::MoveTo::create(2.0f, {0.75f * w, 0.65f * h - kTop}));
        break;
    case STATE_TRANSITION2:
        m_core.showDamaged(m_pBody02);
        // Ends the previous transition's move if it is still running, so that two moves do not
        // pull on the boss at once.
        stopAllActions();
        runAction(eng::MoveTo::create(2.0f, {0.25f * w, 0.65f * h - kTop}));
        break;
    default:
        stopAllActions();
        m_core.showDamaged(m_pBody03);
        break;
    }
    runEffect();
}

void CBossFive::runEffect() {
    // m_pCurPart still names the beaten part here, so the blast area is taken from it; effectDone
    // clears it afterwards.
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossFive::effectCallback() {
    m_core.effectDone(
        this, m_pCurPart, [this] { bossCallback(); }, [this] { removeSelf(); });
}

void CBossFive::bossCallback() {
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    // Reached after the entry and after each beaten stage short of the last; the state tells
    // which. endStage has already loaded the new pool, so a later stage needs just its state and
    // target set.
    switch (m_core.m_nState) {
    case STATE_ENTERING:
        // The sweep runs half a HUD_BAND higher than the entry's slide, so the first leg also
        // climbs.
        m_core.runSweep(this, 2.0f, {0.8f * w, 0.8f * h - kTop}, {0.2f * w, 0.8f * h - kTop});
        m_pCurPart = m_pBody04;
        m_core.beginFight();
        break;
    case STATE_TRANSITION1:
        m_core.m_nState = STATE_STAGE2;
        m_pCurPart = m_pBody02;
        break;
    case STATE_TRANSITION2:
        m_core.m_nState = STATE_STAGE3;
        m_pCurPart = m_pBody03;
        break;
    default:
        return;
    }
    startTurret();
}

void CBossFive::removeSelf() {
    m_core.removeSelf(this);
}
