// The fourth boss: entry, the two stages, hits and the blasts.

#include "enemies/CBossFour.h"

#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

constexpr float kSpreadInterval = 1.0f;
constexpr float kRocketInterval = 2.0f;
constexpr int kShotAttack = 14;
constexpr int kRocketAttack = 24;
constexpr int kSweepSteps = 6;
constexpr float kSweepStep = 18.0f; // degrees

} // namespace

CBossFour* CBossFour::createBoss() {
    return createBossNode(new CBossFour(), TAG_BOSS);
}

bool CBossFour::createSprite() {
    return m_core.createSprite(this, BOSS_04, [this](float dt) { bossUpdate(dt); });
}

void CBossFour::onEnter() {
    eng::Node::onEnter();
    if (!m_core.buildBody(this, parts()))
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    m_core.runEntry(this,
                    {{w, -getContentSize().height},
                     1.5f,
                     {w / 2, 1.2f * h - HUD_BAND},
                     2.0f,
                     {w / 2, 0.8f * h - HUD_BAND},
                     eng::Vec2{0.3f * w, 0.8f * h - HUD_BAND}},
                    [this] { bossCallback(); });
    m_core.enter(m_core.m_pBase->getColor());
}

void CBossFour::onExit() {
    m_core.leave(this, parts());
    m_pCurPart = nullptr;
    eng::Node::onExit();
}

void CBossFour::bossUpdate(float dt) {
    eng::Node* layer = getParent();
    const eng::Vec2 pos = getPosition();
    if (m_core.m_nState == STATE_STAGE1) {
        // tick is called first, whether or not the part exists. A volley is six shots, three from
        // each side, and normalizing gives the diagonal ones a direction of length 1 like the
        // straight one. A bottom part 100 wide puts the muzzles 30 either side of the boss's
        // position.
        if (tick(m_core.m_fStageTimer, dt, kSpreadInterval) && m_pBody03Bottom) {
            const float dx = 0.3f * m_pBody03Bottom->getContentSize().width;
            for (float side : {-1.0f, 1.0f}) {
                const eng::Vec2 muzzle{pos.x + side * dx, pos.y - getContentSize().height / 2};
                for (float x : {-1.0f, 0.0f, 1.0f})
                    fire(layer,
                         shotData(BULLET_03, 150, eng::Vec2{x, -1}.normalized(), kShotAttack),
                         BULLET_03, muzzle, 30);
            }
        }
    } else if (m_core.m_nState == STATE_STAGE2) {
        // Rockets share m_fStageTimer with stage one's volleys, so whatever it holds when stage
        // one ends carries over into this stage.
        if (tick(m_core.m_fStageTimer, dt, kRocketInterval))
            fireRocket(layer, kRocketAttack, {-1, 0}, pos, 31);
    }
    // The ring has its own timer, so its count carries across the change of stage but stands still
    // during entry, transition and death.
    if (m_core.m_nState == STATE_STAGE1 || m_core.m_nState == STATE_STAGE2)
        ringUpdate(this, m_fRingTimer, dt, kShotAttack);
    m_core.update(this, dt);
}

bool CBossFour::isCheck() const {
    return m_core.isFighting() && m_pCurPart;
}

eng::Rect CBossFour::getCurBoundbox() const {
    return partBox(this, m_pCurPart);
}

void CBossFour::underAttack(int damage) {
    if (!isCheck() || !m_core.takeHit({m_pCurPart}, damage))
        return;
    if (m_core.endStage() == STATE_TRANSITION1) {
        m_core.showDamaged(m_pBody02);
        m_core.showDamaged(m_pBody03Bottom);
        // The endless sweep has to stop before the move to the centre starts, or both would set
        // the position.
        m_core.stopMoveAction(this);
        runAction(eng::MoveTo::create(
            2.0f, {0.5f * m_core.m_winSize.width, 0.65f * m_core.m_winSize.height - HUD_BAND}));
    } else {
        m_core.showDamaged(m_pBody01);
        m_core.showDamaged(m_pBody03Left);
        m_core.showDamaged(m_pBody03Right);
        // Ends the endless stage-two firing sequence, which runs on the boss itself.
        stopAllActions();
    }
    runEffect();
}

void CBossFour::runEffect() {
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossFour::effectCallback() {
    m_core.effectDone(
        this, m_pCurPart, [this] { bossCallback(); }, [this] { removeSelf(); });
}

void CBossFour::bossCallback() {
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    if (m_core.m_nState == STATE_ENTERING) {
        m_core.runSweep(this, 3.0f, {0.7f * w, 0.8f * h - HUD_BAND},
                        {0.3f * w, 0.8f * h - HUD_BAND});
        m_pCurPart = m_pBody02;
        m_core.beginFight();
    } else if (m_core.m_nState == STATE_TRANSITION1) {
        m_nFireIndex = 0;
        // Each call makes a separate action, so the three shots of the sequence do not share one
        // object.
        auto fireOnce = [this] {
            return eng::CallFunc::create([this] { stage2Fire(); });
        };
        // One direction serves three shots 0.2 s apart. No delay follows the third, so a cycle
        // takes 0.4 s and six cycles, one full fan, take 2.4 s.
        runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::CallFunc::create([this] { stage2Direction(); }), fireOnce(),
             eng::Delay::create(0.2f), fireOnce(), eng::Delay::create(0.2f), fireOnce()})));
        m_core.m_nState = STATE_STAGE2;
        m_pCurPart = m_pBody01;
    }
}

void CBossFour::stage2Direction() {
    const float speed = 150.0f + CommonUtil::getRandom() * 100.0f;
    // Index 0 points down-left and each step turns 18 degrees toward the right: index 2 is 36
    // degrees on, index 5 is 90 and points down-right. The index then wraps to 0, so the fan
    // restarts at the left instead of swinging back.
    const eng::Vec2 dir = turnCCW(eng::Vec2{-1, -1}.normalized(), m_nFireIndex * kSweepStep);
    m_bulletData = shotData(BULLET_03, speed, dir, kShotAttack);
    m_nFireIndex = (m_nFireIndex + 1) % kSweepSteps;
}

void CBossFour::stage2Fire() {
    // The tower is null once onExit has run. m_bulletData is filled by stage2Direction, which the
    // sequence runs before the first shot.
    if (!m_pBody03Left)
        return;
    // From the bottom edge of the left tower.
    const eng::Vec2 muzzle =
        partPos(this, m_pBody03Left) - eng::Vec2{0, m_pBody03Left->getContentSize().height / 2};
    fire(getParent(), m_bulletData, BULLET_03, muzzle, 35);
}

void CBossFour::removeSelf() {
    m_core.removeSelf(this);
}
