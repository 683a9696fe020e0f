// The fifth boss: body, entry, turret, the three stages, hits and the blasts.

#include "enemies/CBossFive.h"

#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

// Each body name serves twice: addPart builds the sprite from it, and showDamaged gets it again
// when that part is beaten.
constexpr const char* kBody01 = "Boss05_Body01_01.png";
constexpr const char* kBody02 = "Boss05_Body02_01.png";
constexpr const char* kBody03 = "Boss05_Body03_01.png";
constexpr const char* kBody04 = "Boss05_Body04_01.png";
constexpr float kShotInterval = 1.0f;
constexpr float kRocketInterval = 2.0f;
constexpr int kShotAttack = 16;
constexpr int kRocketAttack = 26;
constexpr int kLaserAttack = 26;
constexpr float kAimTime = 0.5f;
/// The laser leaves the turret this far from its pivot (points, turret pointing down).
constexpr float kMuzzle = 56.0f;
/// This boss keeps half the heads-up band between it and the top.
constexpr float kTop = HUD_BAND / 2;

} // namespace

CBossFive::CBossFive() = default;

CBossFive::~CBossFive() = default;

CBossFive* CBossFive::createBoss() {
    return createBossNode(new CBossFive(), TAG_BOSS);
}

bool CBossFive::createSprite() {
    return m_core.createSprite(
        this, [this](float dt) { bossUpdate(dt); }, [this] { endFlash(); });
}

void CBossFive::onEnter() {
    eng::Node::onEnter();
    // The body is built once: enter() moves the state off 0 and nothing here sets it back.
    if (m_core.m_nState != 0)
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    setAnchorPoint({0.5f, 0.5f});
    m_core.m_pBase = addPart(this, "Boss05_Base.png", 0.5f, 0.5f, BOSS_Z);
    // The base is hidden, but its colour is still read below as the one a flash restores.
    m_core.m_pBase->setVisible(false);
    m_pBody01 = addPart(this, kBody01, 0.5f, 0.503f);
    m_pBody02 = addPart(this, kBody02, 0.235f, 0.623f);
    m_pBody03 = addPart(this, kBody03, 0.765f, 0.623f);
    m_pBody04 = addPart(this, kBody04, 0.5f, 0.095f);
    m_pGun = addPart(this, "Boss05_Gun01_01.png", 0.5f, 0.49f);
    // The pivot sits at 70% of the gun's height, so the turret swings around a point above its
    // middle.
    m_pGun->setAnchorPoint({0.5f, 0.7f});
    m_core.m_pEffect = addEffect(this);
    m_core.m_nHP = poolHP(15000, 8000);

    setPosition(0, -CONTENT_HEIGHT);
    setScale(1.5f);
    // The entry lasts 3 + 3 + 2 + 0.5 = 8.5 s, as the Spawn takes as long as its longer move. The
    // state is STATE_ENTERING throughout, so isCheck() refuses hits until bossCallback opens stage
    // one.
    runAction(eng::Sequence::create(
        {eng::Delay::create(3.0f), eng::MoveTo::create(3.0f, {w / 2, 1.2f * h - HUD_BAND}),
         eng::Spawn::create({eng::ScaleTo::create(1.0f, 1.0f),
                             eng::MoveTo::create(2.0f, {w / 2, 0.8f * h - HUD_BAND})}),
         eng::MoveTo::create(0.5f, {0.2f * w, 0.8f * h - HUD_BAND}),
         eng::CallFunc::create([this] { bossCallback(); })}));
    m_core.enter(m_core.m_pBase->getColor());
}

void CBossFive::onExit() {
    removeAllChildren(true);
    // The sprites went with the children, so the pointers are cleared; the null tests in the
    // turret and hit code rely on this.
    m_pCurPart = m_core.m_pBase = m_core.m_pEffect = m_pGun = nullptr;
    m_pBody01 = m_pBody02 = m_pBody03 = m_pBody04 = nullptr;
    unschedule("bossUpdate");
    eng::Node::onExit();
}

void CBossFive::bossUpdate(float dt) {
    switch (m_core.m_nState) {
    case STATE_STAGE1:
        // This timer is shared by the three stages and is not reset between them. If stage one
        // ends with 0.8 s on it, the first rockets of stage two come about 1.2 s after that stage
        // starts.
        m_core.m_fStageTimer += dt;
        if (m_core.m_fStageTimer > kShotInterval) {
            m_core.m_fStageTimer = 0;
            fire(getParent(), shotData(BULLET_10, 150, {0, -1}, kShotAttack), BULLET_10,
                 getPosition() - eng::Vec2{0, 0.4f * CONTENT_HEIGHT}, 30);
        }
        break;
    case STATE_STAGE2:
        // The two launch points lie 0.225 x 400 = 90 and 0.11 x 400 = 44 points left of the
        // centre; stage three mirrors them to the right.
        rockets(dt, -0.225f, -0.11f, {-1, 0});
        break;
    case STATE_STAGE3:
        rockets(dt, 0.11f, 0.225f, {1, 0});
        break;
    default:
        break;
    }
    // Kept outside the switch so that the flash clock and the escorts also run during the entry
    // and the transitions.
    m_core.flashUpdate(dt);
    escortUpdate(this, m_fEscortTimer, dt);
}

void CBossFive::rockets(float dt, float x1, float x2, eng::Vec2 direction) {
    m_core.m_fStageTimer += dt;
    if (m_core.m_fStageTimer <= kRocketInterval)
        return;
    m_core.m_fStageTimer = 0;
    const eng::Vec2 pos = getPosition();
    for (float fx : {x1, x2})
        fireRocket(getParent(), kRocketAttack, direction,
                   {pos.x + fx * CONTENT_WIDTH, pos.y + 0.165f * CONTENT_HEIGHT}, 31);
}

void CBossFive::startTurret() {
    if (!m_pGun)
        return;
    // One round takes 1 s. lockTarget only starts the turn and returns at once, so the first delay
    // matches kAimTime to let the turn finish before lockFire reads the angle.
    m_pGun->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::CallFunc::create([this] { lockTarget(); }), eng::Delay::create(kAimTime),
         eng::CallFunc::create([this] { lockFire(); }), eng::Delay::create(kAimTime)})));
}

void CBossFive::lockTarget() {
    eng::Node* player = findPlayer(getParent());
    // With no player the turret keeps its last angle, and lockFire still shoots along it.
    if (!player || !m_pGun)
        return;
    m_pGun->runAction(
        eng::RotateTo::create(kAimTime, aimRotation(getPosition(), player->getPosition())));
}

void CBossFive::lockFire() {
    if (!m_pGun)
        return;
    const float rotation = m_pGun->getRotation();
    // The muzzle offset and the flight direction are turned by the same angle, so the laser leaves
    // along the barrel. At rotation 0 it starts 56 points straight below the boss's position.
    const eng::Vec2 muzzle = getPosition() + turnCW({0, -kMuzzle}, rotation);
    if (eng::Node* laser =
            fire(getParent(), shotData(BULLET_LASER, 150, turnCW({0, -1}, rotation), kLaserAttack),
                 BULLET_LASER, muzzle, 35))
        laser->setRotation(rotation);
}

bool CBossFive::isCheck() const {
    // Transitions are left out, so shots that land during the blasts cannot eat into the pool
    // already filled for the next stage.
    return (m_core.m_nState == STATE_STAGE1 || m_core.m_nState == STATE_STAGE2 ||
            m_core.m_nState == STATE_STAGE3) &&
           m_pCurPart;
}

eng::Rect CBossFive::getCurBoundbox() const {
    return m_pCurPart ? partBox(this, m_pCurPart) : eng::Rect{};
}

void CBossFive::underAttack(int damage) {
    if (!isCheck())
        return;
    m_core.startFlash(m_pCurPart);
    m_core.m_nHP -= damage;
    // Damage beyond the pool is not carried over: 100 points against a pool of 30 leave -70, which
    // the refill below overwrites.
    if (m_core.m_nHP >= 1)
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    switch (m_core.m_nState) {
    case STATE_STAGE1:
        m_core.m_nState = STATE_TRANSITION1;
        m_core.m_nHP = poolHP(15000, 8000);
        // The endless sweep must stop before the 2 s move starts, or both would steer the
        // position.
        m_core.stopMoveAction(this);
        // startTurret adds a fresh loop for the next stage; a loop left running here would double
        // the fire.
        if (m_pGun)
            m_pGun->stopAllActions();
        showDamaged(m_pBody01, kBody01);
        showDamaged(m_pBody04, kBody04);
        runAction(eng::MoveTo::create(2.0f, {0.75f * w, 0.65f * h - kTop}));
        runEffect();
        break;
    case STATE_STAGE2:
        m_core.m_nState = STATE_TRANSITION2;
        m_core.m_nHP = poolHP(9000, 9000);
        showDamaged(m_pBody02, kBody02);
        stopAllActions();
        if (m_pGun)
            m_pGun->stopAllActions();
        runAction(eng::MoveTo::create(2.0f, {0.25f * w, 0.65f * h - kTop}));
        runEffect();
        break;
    default:
        if (m_pGun)
            m_pGun->stopAllActions();
        // Has to come before runEffect, which starts the shrink on this same node and would lose
        // it to a later stop.
        stopAllActions();
        // Sets STATE_DYING, which effectCallback tests, and the phase that makes the core shrink
        // the boss.
        m_core.die();
        showDamaged(m_pBody03, kBody03);
        runEffect();
        break;
    }
}

void CBossFive::endFlash() {
    if (m_pCurPart)
        m_pCurPart->setColor(m_core.m_savedColor);
}

void CBossFive::runEffect() {
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossFive::effectCallback() {
    if (m_core.m_nState == STATE_TRANSITION1 || m_core.m_nState == STATE_TRANSITION2) {
        // The beaten part is let go only after its blasts, because runEffect needed it for the
        // area and the flash colour.
        m_pCurPart = nullptr;
        bossCallback();
    } else if (m_core.m_nState == STATE_DYING) {
        hideThenRemove(this, [this] { removeSelf(); });
    }
}

void CBossFive::bossCallback() {
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    switch (m_core.m_nState) {
    case STATE_ENTERING:
        // The sweep starts from 0.2 w, where the entry ended. Its height uses kTop rather than
        // HUD_BAND, so the first leg also climbs by half the band.
        m_core.m_pMoveAction = runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveTo::create(2.0f, {0.8f * w, 0.8f * h - kTop}),
                                   eng::MoveTo::create(2.0f, {0.2f * w, 0.8f * h - kTop})})));
        m_pCurPart = m_pBody04;
        m_core.m_nPhase = 6;
        m_core.m_nState = STATE_STAGE1;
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
        // Returning here keeps the turret from starting in a state that opens no stage.
        return;
    }
    startTurret();
}

void CBossFive::removeSelf() {
    m_core.removeSelf(this);
}
