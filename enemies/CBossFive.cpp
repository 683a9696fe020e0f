// The fifth boss: body, entry, turret, the three stages, hits and the blasts.

#include "enemies/CBossFive.h"

#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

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

CBossFive::CBossFive() {
    eng::Director::get().audio().stopMusic(true);
}

CBossFive::~CBossFive() = default;

CBossFive* CBossFive::createBoss() {
    return createBossNode(new CBossFive(), TAG_BOSS);
}

bool CBossFive::createSprite() {
    startBoss(this, m_winSize, m_pFrameCache, m_pAudio, [this](float dt) { bossUpdate(dt); });
    m_nPhase = 2;
    return true;
}

eng::Sprite* CBossFive::getBody(int n) const {
    eng::Sprite* const bodies[] = {m_pBody01, m_pBody02, m_pBody03, m_pBody04};
    return n >= 1 && n <= 4 ? bodies[n - 1] : nullptr;
}

void CBossFive::onEnter() {
    eng::Node::onEnter();
    if (m_nState != 0)
        return;
    const float w = m_winSize.width, h = m_winSize.height;
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    setAnchorPoint({0.5f, 0.5f});
    m_pBase = addPart(this, "Boss05_Base.png", 0.5f, 0.5f, BOSS_Z);
    m_pBase->setVisible(false);
    m_pBody01 = addPart(this, kBody01, 0.5f, 0.503f);
    m_pBody02 = addPart(this, kBody02, 0.235f, 0.623f);
    m_pBody03 = addPart(this, kBody03, 0.765f, 0.623f);
    m_pBody04 = addPart(this, kBody04, 0.5f, 0.095f);
    m_pGun = addPart(this, "Boss05_Gun01_01.png", 0.5f, 0.49f);
    m_pGun->setAnchorPoint({0.5f, 0.7f});
    m_pEffect = addEffect(this);
    m_nHP = poolHP(15000, 8000);

    setPosition(0, -CONTENT_HEIGHT);
    setScale(1.5f);
    runAction(eng::Sequence::create(
        {eng::Delay::create(3.0f), eng::MoveTo::create(3.0f, {w / 2, 1.2f * h - HUD_BAND}),
         eng::Spawn::create({eng::ScaleTo::create(1.0f, 1.0f),
                             eng::MoveTo::create(2.0f, {w / 2, 0.8f * h - HUD_BAND})}),
         eng::MoveTo::create(0.5f, {0.2f * w, 0.8f * h - HUD_BAND}),
         eng::CallFunc::create([this] { bossCallback(); })}));
    m_savedColor = m_pBase->getColor();
    m_fFlashTime = 0;
    m_bBaseNormal = true;
    m_nState = STATE_ENTERING;
    m_pAudio->playMusic(BOSS_MUSIC, false);
}

void CBossFive::onExit() {
    removeAllChildren(true);
    m_pCurPart = m_pBase = m_pEffect = m_pGun = nullptr;
    m_pBody01 = m_pBody02 = m_pBody03 = m_pBody04 = nullptr;
    unschedule("bossUpdate");
    eng::Node::onExit();
}

void CBossFive::bossUpdate(float dt) {
    switch (m_nState) {
    case STATE_STAGE1:
        m_fStageTimer += dt;
        if (m_fStageTimer > kShotInterval) {
            m_fStageTimer = 0;
            fire(getParent(), shotData(BULLET_10, 150, {0, -1}, kShotAttack), BULLET_10,
                 getPosition() - eng::Vec2{0, 0.4f * CONTENT_HEIGHT}, 30);
        }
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
    if (flashEnded(dt, m_fFlashTime, m_bBaseNormal))
        endFlash();
    escortUpdate(this, m_fEscortTimer, dt);
}

void CBossFive::rockets(float dt, float x1, float x2, eng::Vec2 direction) {
    m_fStageTimer += dt;
    if (m_fStageTimer <= kRocketInterval)
        return;
    m_fStageTimer = 0;
    const eng::Vec2 pos = getPosition();
    for (float fx : {x1, x2})
        fireRocket(getParent(), kRocketAttack, direction,
                   {pos.x + fx * CONTENT_WIDTH, pos.y + 0.165f * CONTENT_HEIGHT}, 31);
}

void CBossFive::startTurret() {
    if (!m_pGun)
        return;
    m_pGun->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::CallFunc::create([this] { lockTarget(); }), eng::Delay::create(kAimTime),
         eng::CallFunc::create([this] { lockFire(); }), eng::Delay::create(kAimTime)})));
}

void CBossFive::lockTarget() {
    eng::Node* player = findPlayer(getParent());
    if (!player || !m_pGun)
        return;
    m_pGun->runAction(
        eng::RotateTo::create(kAimTime, aimRotation(getPosition(), player->getPosition())));
}

void CBossFive::lockFire() {
    if (!m_pGun)
        return;
    const float rotation = m_pGun->getRotation();
    const eng::Vec2 muzzle = getPosition() + turnCW({0, -kMuzzle}, rotation);
    if (eng::Node* laser =
            fire(getParent(), shotData(BULLET_LASER, 150, turnCW({0, -1}, rotation), kLaserAttack),
                 BULLET_LASER, muzzle, 35))
        laser->setRotation(rotation);
}

bool CBossFive::isCheck() const {
    return (m_nState == STATE_STAGE1 || m_nState == STATE_STAGE2 || m_nState == STATE_STAGE3) &&
           m_pCurPart;
}

eng::Rect CBossFive::getCurBoundbox() const {
    return m_pCurPart ? partBox(this, m_pCurPart) : eng::Rect{};
}

void CBossFive::underAttack(int damage) {
    if (!isCheck())
        return;
    startFlash(m_pCurPart, m_bBaseNormal);
    m_nHP -= damage;
    if (m_nHP >= 1)
        return;
    const float w = m_winSize.width, h = m_winSize.height;
    switch (m_nState) {
    case STATE_STAGE1:
        m_nState = STATE_TRANSITION1;
        m_nHP = poolHP(15000, 8000);
        stopAction(m_pMoveAction);
        m_pMoveAction = nullptr;
        if (m_pGun)
            m_pGun->stopAllActions();
        showDamaged(m_pBody01, kBody01);
        showDamaged(m_pBody04, kBody04);
        runAction(eng::MoveTo::create(2.0f, {0.75f * w, 0.65f * h - kTop}));
        runEffect();
        break;
    case STATE_STAGE2:
        m_nState = STATE_TRANSITION2;
        m_nHP = poolHP(9000, 9000);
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
        stopAllActions();
        m_nState = STATE_DYING;
        m_nPhase = 7;
        m_nHP = 0;
        showDamaged(m_pBody03, kBody03);
        runEffect();
        break;
    }
}

void CBossFive::endFlash() {
    if (m_pCurPart)
        m_pCurPart->setColor(m_savedColor);
}

void CBossFive::runEffect() {
    if (cutFlash(m_fFlashTime, m_bBaseNormal))
        endFlash();
    runStageBlasts(this, m_nPhase, m_pEffect, lowerHalf(m_pCurPart), PART_BLASTS,
                   [this] { effectCallback(); });
}

void CBossFive::effectCallback() {
    if (m_nState == STATE_TRANSITION1 || m_nState == STATE_TRANSITION2) {
        m_pCurPart = nullptr;
        bossCallback();
    } else if (m_nState == STATE_DYING) {
        hideThenRemove(this, [this] { removeSelf(); });
    }
}

void CBossFive::bossCallback() {
    const float w = m_winSize.width, h = m_winSize.height;
    switch (m_nState) {
    case STATE_ENTERING:
        m_pMoveAction = runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveTo::create(2.0f, {0.8f * w, 0.8f * h - kTop}),
                                   eng::MoveTo::create(2.0f, {0.2f * w, 0.8f * h - kTop})})));
        m_pCurPart = m_pBody04;
        m_nPhase = 6;
        m_nState = STATE_STAGE1;
        break;
    case STATE_TRANSITION1:
        m_nState = STATE_STAGE2;
        m_pCurPart = m_pBody02;
        break;
    case STATE_TRANSITION2:
        m_nState = STATE_STAGE3;
        m_pCurPart = m_pBody03;
        break;
    default:
        return;
    }
    startTurret();
}

void CBossFive::removeSelf() {
    m_nPhase = 9;
    removeBeaten(this);
}
