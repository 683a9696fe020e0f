// The sixth boss: entry, turrets, the two stages, hits and the blasts.

#include "enemies/CBossSix.h"

#include "combat/Tags.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

constexpr float kRocketInterval = 2.0f;
constexpr int kShotAttack = 18;
constexpr int kRocketAttack = 28;
constexpr int kLaserAttack = 28;
/// Turret pivots and spread muzzles sit this far left and right of the centre
/// (fractions of the content width).
constexpr float kTurretSide = 0.15f;
constexpr float kSpreadSide = 0.145f;

} // namespace

CBossSix* CBossSix::createBoss() {
    return createBossNode(new CBossSix(), TAG_BOSS);
}

bool CBossSix::createSprite() {
    return m_core.createSprite(this, BOSS_06, [this](float dt) { bossUpdate(dt); });
}

void CBossSix::onEnter() {
    eng::Node::onEnter();
    // When the body cannot be built, nothing below runs, so no entry starts and m_pBody01 is not
    // read further down.
    if (!m_core.buildBody(this, parts()))
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    // In from above the top right; it stays at its station the whole fight.
    m_core.runEntry(this,
                    {{w, h + getContentSize().height - HUD_BAND},
                     2.5f,
                     {w / 2, 0.7f * h - HUD_BAND},
                     2.0f,
                     {w / 2, 0.8f * h - HUD_BAND},
                     std::nullopt},
                    [this] { bossCallback(); });
    m_core.enter(m_pBody01->getColor());
}

void CBossSix::onExit() {
    m_core.leave(this, parts());
    m_pCurPart = nullptr;
    eng::Node::onExit();
}

void CBossSix::bossUpdate(float dt) {
    // Stage one fires from the actions started in bossCallback; stage two adds these two timed
    // weapons. Rockets and rings count on separate timers, so neither shifts the other's rhythm.
    if (m_core.m_nState == STATE_STAGE2) {
        if (tick(m_core.m_fStageTimer, dt, kRocketInterval))
            fireRocket(getParent(), kRocketAttack, {-1, 0}, getPosition(), 31);
        ringUpdate(this, m_fRingTimer, dt, kShotAttack);
    }
    m_core.update(this, dt);
}

void CBossSix::stage1Fire() {
    const eng::Vec2 pos = getPosition();
    const eng::Size size = getContentSize();
    for (float side : {-1.0f, 1.0f}) {
        const eng::Vec2 muzzle{pos.x + side * kSpreadSide * size.width,
                               pos.y - 0.398f * size.height};
        for (int i = 0; i < 4; ++i) {
            // The float arithmetic gives x = -1, -1/3, 1/3 and 1 against y = -1, so two shots
            // leave at 45 degrees and two at about 18 degrees either side of straight down.
            // Normalizing gives the four directions equal length.
            const eng::Vec2 dir = eng::Vec2{i * 2.0f / 3.0f - 1.0f, -1}.normalized();
            fire(getParent(), shotData(BULLET_03, 150, dir, kShotAttack), BULLET_03, muzzle, 30);
        }
    }
}

void CBossSix::lockTarget() {
    const eng::Vec2 pos = getPosition();
    const float dx = kTurretSide * getContentSize().width;
    aimTurret(m_pGunLeft, {pos.x - dx, pos.y}, getParent());
    aimTurret(m_pGunRight, {pos.x + dx, pos.y}, getParent());
}

// Works out the same pivots as lockTarget, so each laser starts from the point its turret was
// aimed from; a change to one method must be made in both.
void CBossSix::lockFire() {
    const eng::Vec2 pos = getPosition();
    const float dx = kTurretSide * getContentSize().width;
    fireTurretLaser(getParent(), m_pGunLeft, {pos.x - dx, pos.y}, kLaserAttack, 31);
    fireTurretLaser(getParent(), m_pGunRight, {pos.x + dx, pos.y}, kLaserAttack, 31);
}

bool CBossSix::isCheck() const {
    return m_core.isFighting() && m_pHitBox;
}

eng::Rect CBossSix::getCurBoundbox() const {
    // m_pCurPart only decides whether there is a box at all; its area is that of m_pHitBox in both
    // stages. Until the entry ends m_pCurPart is null and the box is empty.
    return m_pCurPart ? partBox(this, m_pHitBox) : eng::Rect{};
}

void CBossSix::underAttack(int damage) {
    if (!isCheck() || !m_core.takeHit({m_pBody01, m_pBody02, m_pBody03}, damage))
        return;
    // The first stage's end leaves the lock action running; the second's stops everything, and
    // does so before runEffect, so that nothing the blasts start on the boss is stopped with the
    // turrets.
    if (m_core.endStage() == STATE_TRANSITION1) {
        m_core.showDamaged(m_pBody04Left);
        m_core.showDamaged(m_pBody04Right);
        // Only the spreads stop; the turrets go on aiming and firing.
        stopAction(m_pFireAction.get());
        m_pFireAction.reset();
    } else {
        for (eng::Sprite* part : {m_pBody01, m_pBody02, m_pBody03, m_pGunLeft, m_pGunRight})
            m_core.showDamaged(part);
        stopAllActions();
        m_pLockAction.reset();
    }
    runEffect();
}

void CBossSix::runEffect() {
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossSix::effectCallback() {
    m_core.effectDone(
        this, m_pCurPart, [this] { bossCallback(); }, [this] { removeSelf(); });
}

void CBossSix::bossCallback() {
    if (m_core.m_nState == STATE_ENTERING) {
        // One cycle is four calls of stage1Fire 0.2 s apart and a rest of 1.5 s: 2.3 s and 4 x 8 =
        // 32 shots.
        std::vector<eng::Action*> volley;
        for (int i = 0; i < 4; ++i) {
            volley.push_back(eng::CallFunc::create([this] { stage1Fire(); }));
            volley.push_back(eng::Delay::create(0.2f));
        }
        volley.push_back(eng::Delay::create(1.5f));
        m_pFireAction = runAction(eng::RepeatForever::create(eng::Sequence::create(volley)));
        // Aiming and firing alternate, and the wait between them gives the turrets time to turn.
        // This is an action of its own so that underAttack can stop the spreads without it.
        m_pLockAction = runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::CallFunc::create([this] { lockTarget(); }), eng::Delay::create(AIM_TIME),
             eng::CallFunc::create([this] { lockFire(); }), eng::Delay::create(AIM_TIME)})));
        m_pCurPart = m_pBody04Left;
        m_core.beginFight();
    } else if (m_core.m_nState == STATE_TRANSITION1) {
        // Nothing new is started here: bossUpdate takes up the rockets and rings from the state,
        // and the blasts move to the right-hand part.
        m_core.m_nState = STATE_STAGE2;
        m_pCurPart = m_pBody04Right;
    }
}

void CBossSix::removeSelf() {
    m_core.removeSelf(this);
}
