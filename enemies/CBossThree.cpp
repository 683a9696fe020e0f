// The third boss: entry, the three stages, hits and the blasts.

#include "enemies/CBossThree.h"

#include "combat/Tags.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

constexpr float kFanInterval = 1.0f;    // seconds between stage-one fans
constexpr float kRocketInterval = 2.0f; // seconds between homing rockets
constexpr int kBurstShots = 8;
constexpr float kBurstGap = 0.1f;
/// The stage-two gun turns in six steps of 18 degrees, stage three's in eight of 90 / 7.
constexpr int kStage2Steps = 6;
constexpr float kStage2Step = 18.0f;
constexpr int kStage3Steps = 8;
// Eight directions have seven gaps between them, so a step of 90 / 7 puts the last one exactly 90
// degrees from the first. Change the count and the step together.
constexpr float kStage3Step = 90.0f / 7.0f;
constexpr int kShotAttack = 12;
constexpr int kRocketAttack = 22;

} // namespace

CBossThree* CBossThree::createBoss() {
    return createBossNode(new CBossThree(), TAG_BOSS);
}

bool CBossThree::createSprite() {
    return m_core.createSprite(this, BOSS_03, [this](float dt) { bossUpdate(dt); });
}

void CBossThree::onEnter() {
    eng::Node::onEnter();
    if (!m_core.buildBody(this, parts()))
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    // With no current part isCheck is false, so the boss cannot be hit before bossCallback picks
    // Body04.
    m_pCurPart = nullptr;
    m_core.m_fStageTimer = 1.0f;
    // Up across the whole screen and out at the top, then back down to the station.
    m_core.runEntry(this,
                    {{0, -getContentSize().height},
                     1.5f,
                     {w / 2, 1.2f * h - HUD_BAND},
                     1.0f,
                     {w / 2, h - HUD_BAND},
                     eng::Vec2{0.2f * w, h - HUD_BAND}},
                    [this] { bossCallback(); });
    m_core.enter(m_core.m_pBase->getColor());
}

void CBossThree::onExit() {
    m_core.leave(this, parts());
    m_pCurPart = nullptr;
    eng::Node::onExit();
}

void CBossThree::bossUpdate(float dt) {
    // One timer serves the fans and the rockets because a single stage is active at a time. Stage
    // two is fought from 0.75 of the width and sends rockets left, stage three from 0.25 and sends
    // them right, so they set off toward the wider side. In the entry and the transitions nothing
    // is fired from here.
    switch (m_core.m_nState) {
    case STATE_STAGE1:
        if (tick(m_core.m_fStageTimer, dt, kFanInterval))
            fireFan(getParent(), kShotAttack,
                    getPosition() - eng::Vec2{0, 0.4f * getContentSize().height});
        break;
    case STATE_STAGE2:
        rocketUpdate(dt, {-1, 0});
        break;
    case STATE_STAGE3:
        rocketUpdate(dt, {1, 0});
        break;
    default:
        break;
    }
    m_core.update(this, dt);
}

void CBossThree::rocketUpdate(float dt, eng::Vec2 direction) {
    if (tick(m_core.m_fStageTimer, dt, kRocketInterval))
        fireRocket(getParent(), kRocketAttack, direction, getPosition(), 31);
}

bool CBossThree::isCheck() const {
    return m_core.isFighting() && m_pCurPart;
}

eng::Rect CBossThree::getCurBoundbox() const {
    return partBox(this, m_pCurPart);
}

void CBossThree::underAttack(int damage) {
    if (!isCheck() || !m_core.takeHit({m_pCurPart}, damage))
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    // Each case stops the old stage's actions before it starts the move to the next station; in
    // the other order the stop could cancel the new move as well. The gun loops of stages two and
    // three are kept in no field, so stopAllActions is what ends them.
    switch (m_core.endStage()) {
    case STATE_TRANSITION1:
        m_core.showDamaged(m_pBody01);
        m_core.showDamaged(m_pBody04);
        m_core.stopMoveAction(this);
        runAction(eng::MoveTo::create(2.0f, {0.75f * w, 0.65f * h - HUD_BAND}));
        break;
    case STATE_TRANSITION2:
        m_core.showDamaged(m_pBody02);
        stopAllActions();
        runAction(eng::MoveTo::create(2.0f, {0.25f * w, 0.65f * h - HUD_BAND}));
        break;
    default:
        m_core.showDamaged(m_pBody03);
        stopAllActions();
        break;
    }
    runEffect();
}

void CBossThree::runEffect() {
    // The blast area comes from the part just destroyed, so this must run before bossCallback sets
    // m_pCurPart to the next one.
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossThree::effectCallback() {
    m_core.effectDone(
        this, m_pCurPart, [this] { bossCallback(); }, [this] { removeSelf(); });
}

void CBossThree::bossCallback() {
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    switch (m_core.m_nState) {
    case STATE_ENTERING:
        // The second point of the sweep is where the entry left the boss.
        m_core.runSweep(this, 2.0f, {0.8f * w, h - HUD_BAND}, {0.2f * w, h - HUD_BAND});
        m_pCurPart = m_pBody04;
        m_core.beginFight();
        break;
    case STATE_TRANSITION1: {
        m_nFireIndex = 0;
        // A burst picks one direction, then fires eight shots with seven gaps of 0.1 s, so it
        // lasts 0.7 s. No delay follows the last shot, so the next burst turns and fires at once;
        // six directions take about 4.2 s.
        std::vector<eng::Action*> burst{eng::CallFunc::create([this] { stage2Direction(); })};
        for (int i = 0; i < kBurstShots; ++i) {
            if (i > 0)
                burst.push_back(eng::Delay::create(kBurstGap));
            burst.push_back(eng::CallFunc::create([this] { stage2Fire(); }));
        }
        runAction(eng::RepeatForever::create(eng::Sequence::create(burst)));
        m_core.m_nState = STATE_STAGE2;
        m_pCurPart = m_pBody02;
        break;
    }
    case STATE_TRANSITION2:
        // Stage two can leave any index from 0 to 5 here; without the reset the stream could start
        // in the middle of its sweep.
        m_nFireIndex = 0;
        runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::CallFunc::create([this] { stage3Fire(); }), eng::Delay::create(kBurstGap)})));
        m_core.m_nState = STATE_STAGE3;
        m_pCurPart = m_pBody03;
        break;
    default:
        break;
    }
}

void CBossThree::stage2Direction() {
    // Index 0 points down and to the left, and index 5 is turned 5 x 18 = 90 degrees, down and to
    // the right. The next burst wraps to 0, so the gun jumps back instead of sweeping back.
    const eng::Vec2 dir = turnCCW(eng::Vec2{-1, -1}.normalized(), m_nFireIndex * kStage2Step);
    m_bulletData = shotData(BULLET_03, 150, dir, kShotAttack);
    m_nFireIndex = (m_nFireIndex + 1) % kStage2Steps;
}

void CBossThree::stage2Fire() {
    // The direction was fixed by stage2Direction, which must have run first, but the muzzle is
    // read for each shot and so follows the boss as it moves.
    if (m_pBody02)
        fire(getParent(), m_bulletData, m_bulletData.nKind, partPos(this, m_pBody02), 30);
}

void CBossThree::stage3Fire() {
    const eng::Vec2 dir = turnCCW(eng::Vec2{-1, -1}.normalized(), m_nFireIndex * kStage3Step);
    if (m_pBody03)
        fire(getParent(), shotData(BULLET_03, 150, dir, kShotAttack), BULLET_03,
             partPos(this, m_pBody03), 30);
    // The index advances with each call, whether or not a shot was fired, so a full sweep of eight
    // steps takes about 0.8 s.
    m_nFireIndex = (m_nFireIndex + 1) % kStage3Steps;
}

void CBossThree::removeSelf() {
    m_core.removeSelf(this);
}
