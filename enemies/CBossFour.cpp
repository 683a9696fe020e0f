// The fourth boss: body, entry, the two stages, hits and the blasts.

#include "enemies/CBossFour.h"

#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

constexpr const char* kBody01 = "Boss04_Body01_01.png";
constexpr const char* kBody02 = "Boss04_Body02_01.png";
// One image serves the left, right and bottom towers.
constexpr const char* kBody03 = "Boss04_Body03_01.png";
constexpr float kSpreadInterval = 1.0f;
constexpr float kRingInterval = 2.0f;
constexpr float kRocketInterval = 2.0f;
constexpr int kRingShots = 8;
constexpr int kShotAttack = 14;
constexpr int kRocketAttack = 24;
constexpr int kSweepSteps = 6;
constexpr float kSweepStep = 18.0f; // degrees

} // namespace

CBossFour::CBossFour() = default;

CBossFour::~CBossFour() = default;

CBossFour* CBossFour::createBoss() {
    return createBossNode(new CBossFour(), TAG_BOSS);
}

bool CBossFour::createSprite() {
    return m_core.createSprite(
        this, [this](float dt) { bossUpdate(dt); }, [this] { endFlash(); });
}

void CBossFour::onEnter() {
    eng::Node::onEnter();
    // Guards against building the body twice, as enter() leaves the state at STATE_ENTERING.
    if (m_core.m_nState != 0)
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    setAnchorPoint({0.5f, 0.5f});
    m_core.m_pBase = addPart(this, "Boss04_Base.png", 0.5f, 0.5f, BOSS_Z);
    m_core.m_pBase->setVisible(false);
    m_pBody01 = addPart(this, kBody01, 0.5f, 0.703f);
    m_pBody02 = addPart(this, kBody02, 0.5f, 0.203f);
    m_pBody03Left = addPart(this, kBody03, 0.094f, 0.6f);
    m_pBody03Right = addPart(this, kBody03, 0.906f, 0.6f);
    m_pBody03Bottom = addPart(this, kBody03, 0.5f, 0.062f);
    m_core.m_pEffect = addEffect(this);
    m_core.m_nHP = poolHP(15000, 10000);

    // Starts below the screen at the right edge, so the first move runs diagonally up to the
    // middle.
    setPosition(w, -CONTENT_HEIGHT);
    setScale(1.5f);
    // After 3 + 3 + 2 + 0.5 = 8.5 s the sequence calls bossCallback, which needs the state that
    // enter() sets below. Until then no stage attack runs and hits are refused.
    runAction(eng::Sequence::create(
        {eng::Delay::create(3.0f), eng::MoveTo::create(3.0f, {w / 2, 1.2f * h - HUD_BAND}),
         eng::Spawn::create({eng::ScaleTo::create(2.0f, 1.0f),
                             eng::MoveTo::create(2.0f, {w / 2, 0.8f * h - HUD_BAND})}),
         eng::MoveTo::create(0.5f, {0.3f * w, 0.8f * h - HUD_BAND}),
         eng::CallFunc::create([this] { bossCallback(); })}));
    m_core.enter(m_core.m_pBase->getColor());
}

void CBossFour::onExit() {
    removeAllChildren(true);
    // Cleared along with the children, so later calls find null instead of a removed sprite.
    m_pCurPart = m_core.m_pBase = m_core.m_pEffect = nullptr;
    m_pBody01 = m_pBody02 = m_pBody03Left = m_pBody03Right = m_pBody03Bottom = nullptr;
    unschedule("bossUpdate");
    eng::Node::onExit();
}

void CBossFour::bossUpdate(float dt) {
    eng::Node* layer = getParent();
    const eng::Vec2 pos = getPosition();
    if (m_core.m_nState == STATE_STAGE1) {
        m_core.m_fStageTimer += dt;
        // The bottom tower is needed for the muzzle spacing, so without it the spread is held
        // back.
        if (m_core.m_fStageTimer > kSpreadInterval && m_pBody03Bottom) {
            m_core.m_fStageTimer = 0;
            // Two muzzles, 30% of the tower's width to each side of the centre, fire three shots
            // apiece: six per spread.
            const float dx = 0.3f * m_pBody03Bottom->getContentSize().width;
            for (float side : {-1.0f, 1.0f}) {
                const eng::Vec2 muzzle{pos.x + side * dx, pos.y - CONTENT_HEIGHT / 2};
                for (float x : {-1.0f, 0.0f, 1.0f})
                    fire(layer,
                         shotData(BULLET_03, 150, eng::Vec2{x, -1}.normalized(), kShotAttack),
                         BULLET_03, muzzle, 30);
            }
        }
    } else if (m_core.m_nState == STATE_STAGE2) {
        m_core.m_fStageTimer += dt;
        if (m_core.m_fStageTimer > kRocketInterval) {
            m_core.m_fStageTimer = 0;
            fireRocket(layer, kRocketAttack, {-1, 0}, pos, 31);
        }
    }
    // Rings keep their own timer across both stages. It stands still during the transition, so a
    // ring that was 0.5 s away then comes 0.5 s into stage two.
    if (m_core.m_nState == STATE_STAGE1 || m_core.m_nState == STATE_STAGE2) {
        m_fRingTimer += dt;
        if (m_fRingTimer > kRingInterval) {
            m_fRingTimer = 0;
            fireRing(layer, kRingShots, 300, kShotAttack, {pos.x, pos.y - 0.034f * CONTENT_HEIGHT},
                     35);
        }
    }
    // Runs in every state, so the flash clock does not depend on a stage being open.
    m_core.flashUpdate(dt);
    escortUpdate(this, m_fEscortTimer, dt);
}

bool CBossFour::isCheck() const {
    return (m_core.m_nState == STATE_STAGE1 || m_core.m_nState == STATE_STAGE2) && m_pCurPart;
}

eng::Rect CBossFour::getCurBoundbox() const {
    return m_pCurPart ? partBox(this, m_pCurPart) : eng::Rect{};
}

void CBossFour::underAttack(int damage) {
    if (!isCheck())
        return;
    m_core.startFlash(m_pCurPart);
    m_core.m_nHP -= damage;
    // A pool of exactly 1 still holds; at 0 or less the stage is lost and any excess damage is
    // dropped.
    if (m_core.m_nHP >= 1)
        return;
    if (m_core.m_nState == STATE_STAGE1) {
        m_core.m_nState = STATE_TRANSITION1;
        // Filled before the blasts finish, but no hit can reach it until bossCallback opens stage
        // two, since isCheck() fails in a transition.
        m_core.m_nHP = poolHP(20000, 15000);
        showDamaged(m_pBody02, kBody02);
        showDamaged(m_pBody03Bottom, kBody03);
        // Ends the sideways loop first, so that it does not pull against the move to the middle.
        m_core.stopMoveAction(this);
        runAction(eng::MoveTo::create(
            2.0f, {0.5f * m_core.m_winSize.width, 0.65f * m_core.m_winSize.height - HUD_BAND}));
        runEffect();
        return;
    }
    // Only stage two gets this far: isCheck() admits two stages and the first has returned above.
    showDamaged(m_pBody01, kBody01);
    showDamaged(m_pBody03Left, kBody03);
    showDamaged(m_pBody03Right, kBody03);
    m_core.die();
    // Clears the stage-two gun loop. It precedes runEffect so that the shrink started there
    // survives.
    stopAllActions();
    runEffect();
}

void CBossFour::endFlash() {
    if (m_pCurPart)
        m_pCurPart->setColor(m_core.m_savedColor);
}

void CBossFour::runEffect() {
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossFour::effectCallback() {
    if (m_core.m_nState == STATE_TRANSITION1) {
        // bossCallback chooses the next part. The old one had to stay set until now, as runEffect
        // took the blast area from it.
        m_pCurPart = nullptr;
        bossCallback();
    } else if (m_core.m_nState == STATE_DYING) {
        hideThenRemove(this, [this] { removeSelf(); });
    }
}

void CBossFour::bossCallback() {
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    if (m_core.m_nState == STATE_ENTERING) {
        // The action is remembered so that stopMoveAction can later end this loop alone.
        m_core.m_pMoveAction = runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveTo::create(3.0f, {0.7f * w, 0.8f * h - HUD_BAND}),
                                   eng::MoveTo::create(3.0f, {0.3f * w, 0.8f * h - HUD_BAND})})));
        m_pCurPart = m_pBody02;
        m_core.m_nPhase = 6;
        m_core.m_nState = STATE_STAGE1;
    } else if (m_core.m_nState == STATE_TRANSITION1) {
        // The sweep begins again at its first angle.
        m_nFireIndex = 0;
        // A CallFunc is built per call, giving the three slots of the sequence an action object of
        // their own.
        auto fireOnce = [this] {
            return eng::CallFunc::create([this] { stage2Fire(); });
        };
        // One burst is three shots in one direction, at 0, 0.2 and 0.4 s. No delay follows the
        // third, so the next burst starts straight after it, and six bursts complete a sweep in
        // about 2.4 s.
        runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::CallFunc::create([this] { stage2Direction(); }), fireOnce(),
             eng::Delay::create(0.2f), fireOnce(), eng::Delay::create(0.2f), fireOnce()})));
        m_core.m_nState = STATE_STAGE2;
        m_pCurPart = m_pBody01;
    }
}

void CBossFour::stage2Direction() {
    // A draw of 0.5 gives a speed of 200, shared by the whole burst.
    const float speed = 150.0f + CommonUtil::getRandom() * 100.0f;
    // Index 0 points down and left; index 5 adds 5 x 18 = 90 degrees, which points down and right.
    // Then the index wraps to 0 and the sweep jumps back.
    const eng::Vec2 dir = turnCCW(eng::Vec2{-1, -1}.normalized(), m_nFireIndex * kSweepStep);
    // Stored for the three stage2Fire calls that follow, which is why this step leads the
    // sequence.
    m_bulletData = shotData(BULLET_03, speed, dir, kShotAttack);
    m_nFireIndex = (m_nFireIndex + 1) % kSweepSteps;
}

void CBossFour::stage2Fire() {
    // onExit clears the tower, and without it there is no muzzle to fire from.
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
