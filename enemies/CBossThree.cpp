// The third boss: body, entry, the three stages, hits and the blasts.

#include "enemies/CBossThree.h"

#include "combat/Tags.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

// Drives a boss through an entry flight, three stages and a death. underAttack ends a stage when
// its pool is empty, switches to a transition state, and starts the flight to the next station
// together with the blasts; effectCallback then leads to bossCallback, which picks the next
// hittable part and starts its gun. Fans and rockets come from bossUpdate through the shared
// m_fStageTimer, while the sweeping guns of stages two and three are repeating actions that share
// m_nFireIndex.
constexpr const char* kBody01 = "Boss03_Body01_01.png";
constexpr const char* kBody02 = "Boss03_Body02_01.png";
constexpr const char* kBody03 = "Boss03_Body03_01.png";
constexpr const char* kBody04 = "Boss03_Body04_01.png";
constexpr float kFanInterval = 1.0f;    // seconds between stage-one fans
constexpr float kRocketInterval = 2.0f; // seconds between homing rockets
constexpr int kFanShots = 8;
constexpr int kBurstShots = 8;
constexpr float kBurstGap = 0.1f;
/// The stage-two gun turns in six steps of 18 degrees, stage three's in eight of 90 / 7.
constexpr int kStage2Steps = 6;
constexpr float kStage2Step = 18.0f;
constexpr int kStage3Steps = 8;
constexpr float kStage3Step = 90.0f / 7.0f;
constexpr int kShotAttack = 12;
constexpr int kRocketAttack = 22;

} // namespace

CBossThree::CBossThree() = default;

CBossThree::~CBossThree() = default;

CBossThree* CBossThree::createBoss() {
    return createBossNode(new CBossThree(), TAG_BOSS);
}

bool CBossThree::createSprite() {
    return m_core.createSprite(
        this, [this](float dt) { bossUpdate(dt); }, [this] { endFlash(); });
}

void CBossThree::onEnter() {
    eng::Node::onEnter();
    if (m_core.m_nState != 0)
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    setAnchorPoint({0.5f, 0.5f});
    m_core.m_pBase = addPart(this, "Boss03_Base.png", 0.5f, 0.5f, BOSS_Z);
    m_core.m_pBase->setVisible(false);
    m_pBody01 = addPart(this, kBody01, 0.5f, 0.627f);
    m_pBody02 = addPart(this, kBody02, 0.22f, 0.66f);
    m_pBody03 = addPart(this, kBody03, 0.78f, 0.66f);
    m_pBody04 = addPart(this, kBody04, 0.5f, 0.127f);
    m_core.m_pEffect = addEffect(this);
    m_pCurPart = nullptr;
    m_core.m_nHP = poolHP(8000, 8000);
    m_fEscortTimer = 0;
    // This preloads a whole fan interval: 1.0 plus a frame's dt already passes the test in
    // stage1Update, so the first fan does not have to wait a second.
    m_core.m_fStageTimer = 1.0f;

    // Up across the whole screen and out at the top, then back down to the station.
    setPosition(0, -CONTENT_HEIGHT);
    setScale(1.5f);
    // The flight takes 3 + 3 + 2 + 0.5 = 8.5 seconds; the spawn lasts as long as its longer move,
    // not the 1 second scaling. It ends at 0.2 of the width, where the patrol set up in
    // bossCallback turns round, so the boss goes into it without a jump.
    runAction(eng::Sequence::create(
        {eng::Delay::create(3.0f), eng::MoveTo::create(3.0f, {w / 2, 1.2f * h - HUD_BAND}),
         eng::Spawn::create(
             {eng::ScaleTo::create(1.0f, 1.0f), eng::MoveTo::create(2.0f, {w / 2, h - HUD_BAND})}),
         eng::MoveTo::create(0.5f, {0.2f * w, h - HUD_BAND}),
         eng::CallFunc::create([this] { bossCallback(); })}));
    m_core.enter(m_core.m_pBase->getColor());
}

// The raw part pointers are cleared together with the children they point to. A null m_pCurPart
// also makes isCheck refuse hits and getCurBoundbox return an empty box.
void CBossThree::onExit() {
    removeAllChildren(true);
    m_pCurPart = m_core.m_pBase = m_core.m_pEffect = nullptr;
    m_pBody01 = m_pBody02 = m_pBody03 = m_pBody04 = nullptr;
    unschedule("bossUpdate");
    eng::Node::onExit();
}

void CBossThree::bossUpdate(float dt) {
    switch (m_core.m_nState) {
    case STATE_STAGE1:
        stage1Update(dt);
        break;
    case STATE_STAGE2:
        // Stage two is fought from 0.75 of the width and stage three from 0.25, so rockets leave
        // to the left in one and to the right in the other, toward the wider side of the screen.
        rocketUpdate(dt, {-1, 0});
        break;
    case STATE_STAGE3:
        rocketUpdate(dt, {1, 0});
        break;
    default:
        break;
    }
    m_core.flashUpdate(dt);
    escortUpdate(this, m_fEscortTimer, dt);
}

void CBossThree::stage1Update(float dt) {
    m_core.m_fStageTimer += dt;
    if (m_core.m_fStageTimer <= kFanInterval)
        return;
    m_core.m_fStageTimer = 0;
    const eng::Vec2 muzzle = getPosition() - eng::Vec2{0, 0.4f * CONTENT_HEIGHT};
    for (int i = 0; i < kFanShots; ++i) {
        // The x part runs from -0.8 to 0.8 in seven equal steps, about 39 degrees to either side.
        // With an even number of shots none goes straight down: the middle two have x parts of
        // -0.114 and 0.114.
        const eng::Vec2 dir = eng::Vec2{i * 1.6f / 7 - 0.8f, -1}.normalized();
        fire(layer(), shotData(BULLET_03, 150, dir, kShotAttack), BULLET_03, muzzle, 30);
    }
}

void CBossThree::rocketUpdate(float dt, eng::Vec2 direction) {
    m_core.m_fStageTimer += dt;
    if (m_core.m_fStageTimer <= kRocketInterval)
        return;
    m_core.m_fStageTimer = 0;
    fireRocket(layer(), kRocketAttack, direction, getPosition(), 31);
}

// During the transition blasts m_pCurPart still points to the beaten part, so it is the state test
// that turns hits away then.
bool CBossThree::isCheck() const {
    return (m_core.m_nState == STATE_STAGE1 || m_core.m_nState == STATE_STAGE2 ||
            m_core.m_nState == STATE_STAGE3) &&
           m_pCurPart;
}

eng::Rect CBossThree::getCurBoundbox() const {
    return m_pCurPart ? partBox(this, m_pCurPart) : eng::Rect{};
}

void CBossThree::underAttack(int damage) {
    if (!isCheck())
        return;
    m_core.startFlash(m_pCurPart);
    m_core.m_nHP -= damage;
    if (m_core.m_nHP >= 1)
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    switch (m_core.m_nState) {
    case STATE_STAGE1:
        // Leaving the stage state first blocks further hits until bossCallback opens the next
        // stage. The pool is set anew, so damage beyond zero is lost: 5 points hit by 20 give -15,
        // then a full pool.
        m_core.m_nState = STATE_TRANSITION1;
        m_core.m_nHP = poolHP(8000, 8000);
        showDamaged(m_pBody01, kBody01);
        showDamaged(m_pBody04, kBody04);
        // Stage one has just the patrol running as a repeating action, so stopping that is enough
        // to free the boss for the move below.
        m_core.stopMoveAction(this);
        runAction(eng::MoveTo::create(2.0f, {0.75f * w, 0.65f * h - HUD_BAND}));
        runEffect();
        break;
    case STATE_STAGE2:
        m_core.m_nState = STATE_TRANSITION2;
        m_core.m_nHP = poolHP(9000, 9000);
        showDamaged(m_pBody02, kBody02);
        // The burst loop was started without keeping a handle, so everything is stopped. This has
        // to come before the new move and runEffect, or it would cancel the move as well.
        stopAllActions();
        runAction(eng::MoveTo::create(2.0f, {0.25f * w, 0.65f * h - HUD_BAND}));
        runEffect();
        break;
    // isCheck lets three states through, so this case is stage three running out.
    default:
        m_core.die();
        showDamaged(m_pBody03, kBody03);
        stopAllActions();
        runEffect();
        break;
    }
}

void CBossThree::endFlash() {
    if (m_pCurPart)
        m_pCurPart->setColor(m_core.m_savedColor);
}

void CBossThree::runEffect() {
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossThree::effectCallback() {
    if (m_core.m_nState == STATE_TRANSITION1 || m_core.m_nState == STATE_TRANSITION2) {
        m_pCurPart = nullptr;
        bossCallback();
    } else if (m_core.m_nState == STATE_DYING) {
        hideThenRemove(this, [this] { removeSelf(); });
    }
}

void CBossThree::bossCallback() {
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    switch (m_core.m_nState) {
    case STATE_ENTERING:
        m_core.m_pMoveAction = runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveTo::create(2.0f, {0.8f * w, h - HUD_BAND}),
                                   eng::MoveTo::create(2.0f, {0.2f * w, h - HUD_BAND})})));
        m_pCurPart = m_pBody04;
        m_core.m_nPhase = 6;
        m_core.m_nState = STATE_STAGE1;
        break;
    // One burst is a single stage2Direction followed by eight shots along it, with seven gaps of
    // 0.1 seconds. No gap follows the last shot, so a burst takes 0.7 seconds and the six
    // directions about 4.2.
    case STATE_TRANSITION1: {
        m_nFireIndex = 0;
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
        // Stage two leaves the index wherever its last burst put it; 0 starts the new sweep at the
        // lower left.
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
    // The gun starts at the lower left and turns counterclockwise through straight down: index 0
    // gives 0 degrees, index 5 gives 90, the lower right, and then it jumps back. The result stays
    // in m_bulletData for the stage2Fire calls that follow, so this must run before them.
    const eng::Vec2 dir = turnCCW(eng::Vec2{-1, -1}.normalized(), m_nFireIndex * kStage2Step);
    m_bulletData = shotData(BULLET_03, 150, dir, kShotAttack);
    m_nFireIndex = (m_nFireIndex + 1) % kStage2Steps;
}

void CBossThree::stage2Fire() {
    // The muzzle is worked out anew for each shot, so a burst fired while the boss moves still
    // leaves from Body02.
    if (m_pBody02)
        fire(layer(), m_bulletData, m_bulletData.nKind, partPos(this, m_pBody02), 30);
}

void CBossThree::stage3Fire() {
    // The same quarter turn as in stage two but in eight finer steps, since 7 * 90 / 7 = 90. At
    // one shot every 0.1 seconds a sweep takes 0.8 seconds.
    const eng::Vec2 dir = turnCCW(eng::Vec2{-1, -1}.normalized(), m_nFireIndex * kStage3Step);
    if (m_pBody03)
        fire(layer(), shotData(BULLET_03, 150, dir, kShotAttack), BULLET_03,
             partPos(this, m_pBody03), 30);
    m_nFireIndex = (m_nFireIndex + 1) % kStage3Steps;
}

void CBossThree::removeSelf() {
    m_core.removeSelf(this);
}
