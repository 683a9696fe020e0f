// The drones of the seventh boss: arrival, aiming, twin shots, hits and the wreck.

#include "enemies/CDrone.h"

#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/BossParts.h"
#include "state/GlobalData.h"

namespace {

using namespace boss_parts;

constexpr const char* kBody = "Boss07_Gun01_01.png";
// Of the 50-point height this is 38 points above the bottom edge, so the muzzles at y -38 lie
// level with that edge while the drone points down.
constexpr float kAnchorY = 0.76f;
constexpr int kAttack = 22;
/// The two barrels: half the spread (degrees) and their muzzles with the
/// drone pointing down (points from its anchor).
constexpr float kHalfSpread = 8.0f;
constexpr eng::Vec2 kMuzzleL{-5, -38};
constexpr eng::Vec2 kMuzzleR{5, -38};

} // namespace

CDrone::~CDrone() = default;

CDrone* CDrone::createDrone() {
    return createBossNode(new CDrone(), TAG_DRONE);
}

bool CDrone::createSprite() {
    m_winSize = eng::Director::get().getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_nPhase = 2;
    schedule("droneUpdate", [this](float dt) { droneUpdate(dt); });
    return true;
}

void CDrone::onEnter() {
    eng::Node::onEnter();
    if (m_nState != 0)
        return;
    setAnchorPoint({0.5f, kAnchorY});
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    m_pBody = eng::Sprite::createWithSpriteFrameName(kBody);
    if (!m_pBody) {
        eng::logOnce("drone: missing frame %s", kBody);
        // An empty sprite stands in for the missing picture, because the lines below use m_pBody
        // without a null test.
        m_pBody = eng::Sprite::create();
    }
    m_pBody->setAnchorPoint({0.5f, kAnchorY});
    // This is (13.5, 38) inside the content box, the node's own anchor point, so the picture turns
    // about its pivot when the node rotates.
    m_pBody->setPosition(CONTENT_WIDTH / 2, kAnchorY * CONTENT_HEIGHT);
    addChild(m_pBody, BOSS_Z);
    m_pEffect = addEffect(this);
    // Until this line m_nHP is 0, so isDead() is already true for a drone that has not entered the
    // scene.
    m_nHP = poolHP(CGlobalData::getSingleton().getDataByKind(BOSS_07).dronePool);
    m_savedColor = m_pBody->getColor();
    m_nState = STATE_ARRIVING;
    runAction(eng::Sequence::create(
        {eng::Delay::create(ARRIVAL_TIME), eng::CallFunc::create([this] { droneCallback(); })}));
}

void CDrone::onExit() {
    unschedule("droneUpdate");
    removeAllChildren(true);
    // The children are gone now; the null tests in droneUpdate, underAttack and runEffect rely on
    // these pointers being cleared.
    m_pBody = m_pEffect = nullptr;
    eng::Node::onExit();
}

void CDrone::droneUpdate(float dt) {
    if (flashEnded(dt, m_fFlashTime, m_bBaseNormal) && m_pBody)
        m_pBody->setColor(m_savedColor);
}

void CDrone::droneCallback() {
    if (m_nState != STATE_ARRIVING)
        return;
    // Each lock is followed by a full AIM_TIME before the shots, and the first pair leaves two
    // AIM_TIMEs after arrival.
    runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::Delay::create(AIM_TIME), eng::CallFunc::create([this] { lockTarget(); }),
         eng::Delay::create(AIM_TIME), eng::CallFunc::create([this] { fireTarget(); })})));
    m_nPhase = 6;
    m_nState = STATE_FIGHTING;
}

void CDrone::lockTarget() {
    aimTurret(this, getPosition(), getParent());
}

void CDrone::fireTarget() {
    const float rotation = getRotation();
    // One draw serves both shots, so a pair flies at equal speed.
    const float speed = 150.0f + CommonUtil::getRandom() * 100.0f;
    const eng::Vec2 pos = getPosition();
    // Clockwise from straight down is toward the left, so adding the half spread at the left
    // muzzle makes the shots diverge: at rotation 0 they head 8 and -8 degrees.
    fire(getParent(), shotData(BULLET_03, speed, turnCW({0, -1}, rotation + kHalfSpread), kAttack),
         BULLET_03, pos + turnCW(kMuzzleL, rotation), 35);
    fire(getParent(), shotData(BULLET_03, speed, turnCW({0, -1}, rotation - kHalfSpread), kAttack),
         BULLET_03, pos + turnCW(kMuzzleR, rotation), 35);
}

void CDrone::underAttack(int damage) {
    if (m_nState != STATE_FIGHTING)
        return;
    startFlash(m_pBody, m_bBaseNormal);
    m_nHP -= damage;
    if (m_nHP >= 1)
        return;
    m_nState = STATE_WRECK;
    // isDead() tests for exactly 0, so overkill is clamped: 10 points less 22 would leave -12.
    m_nHP = 0;
    if (m_pBody && !m_pBody->setSpriteFrame("Boss07_Gun01_02.png"))
        eng::logOnce("drone: missing frame Boss07_Gun01_02.png");
    // Ends the endless lock-and-fire cycle; fireTarget does not look at the state, so a wreck
    // would otherwise keep shooting.
    stopAllActions();
    runEffect();
}

void CDrone::runEffect() {
    if (m_pBody)
        runBlasts(m_pEffect, lowerHalf(m_pBody), PART_BLASTS, nullptr);
}
