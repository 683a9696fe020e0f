// The sixth boss: body, entry, turrets, the two stages, hits and the blasts.

#include "enemies/CBossSix.h"

#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

// Drives a boss that flies in, fights two stages with a round of blasts between them, and is then
// removed. The state in m_core steers it: bossCallback opens a stage, underAttack closes it when
// the hit points run out, runEffect starts the blasts, and effectCallback passes control on. Stage
// one fires its spreads from a repeating action and stage two its rockets and rings from timers in
// bossUpdate, while a second repeating action keeps the turrets firing across both.
constexpr const char* kBody01 = "Boss06_Body01_01.png";
constexpr const char* kBody02 = "Boss06_Body02_01.png";
constexpr const char* kBody03 = "Boss06_Body03_01.png";
constexpr const char* kBody04 = "Boss06_Body04_01.png";
constexpr const char* kGun = "Boss06_Gun01_01.png";
constexpr float kRocketInterval = 2.0f;
constexpr float kRingInterval = 2.0f;
constexpr int kShotAttack = 18;
constexpr int kRocketAttack = 28;
constexpr int kLaserAttack = 28;
constexpr float kAimTime = 0.5f;
constexpr float kMuzzle = 56.0f; // points from a turret's pivot to its muzzle
/// Turret pivots and spread muzzles sit this far left and right of the centre
/// (fractions of the content width).
constexpr float kTurretSide = 0.15f;
constexpr float kSpreadSide = 0.145f;

} // namespace

CBossSix::CBossSix() = default;

CBossSix::~CBossSix() = default;

CBossSix* CBossSix::createBoss() {
    return createBossNode(new CBossSix(), TAG_BOSS);
}

bool CBossSix::createSprite() {
    return m_core.createSprite(
        this, [this](float dt) { bossUpdate(dt); }, [this] { endFlash(); });
}

void CBossSix::onEnter() {
    eng::Node::onEnter();
    // A state other than 0 ends the call here, so the build and the entry flight below run just
    // for a boss still in its initial state.
    if (m_core.m_nState != 0)
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    setAnchorPoint({0.5f, 0.5f});
    m_core.m_pBase = addPart(this, "Boss06_Base.png", 0.5f, 0.5f, BOSS_Z);
    m_core.m_pBase->setVisible(false);
    // Hiding a sprite does not take away its box. This one is 400 by 60 points, centred 0.385 *
    // 275 = 106 points up, so it spans the full width from about 76 to 136.
    m_pHitBox = eng::Sprite::create();
    m_pHitBox->setContentSize({400, 60});
    m_pHitBox->setPosition(0.5f * CONTENT_WIDTH, 0.385f * CONTENT_HEIGHT);
    m_pHitBox->setVisible(false);
    addChild(m_pHitBox);
    m_pBody01 = addPart(this, kBody01, 0.5f, 0.5f);
    m_pBody02 = addPart(this, kBody02, 0.195f, 0.633f);
    m_pBody03 = addPart(this, kBody03, 0.805f, 0.633f);
    m_pBody04Left = addPart(this, kBody04, 0.355f, 0.287f);
    m_pBody04Right = addPart(this, kBody04, 0.645f, 0.287f);
    m_pGunLeft = addPart(this, kGun, 0.355f, 0.487f);
    m_pGunRight = addPart(this, kGun, 0.645f, 0.487f);
    // A sprite turns about its anchor, so 0.755 makes the guns swing about a point in their upper
    // part instead of their middle.
    m_pGunLeft->setAnchorPoint({0.5f, 0.755f});
    m_pGunRight->setAnchorPoint({0.5f, 0.755f});
    m_core.m_pEffect = addEffect(this);
    m_core.m_nHP = poolHP(27500, 10000);

    setPosition(w, h + CONTENT_HEIGHT - HUD_BAND);
    setScale(2.5f);
    // The flight takes 3 + 3 + 2 = 8 seconds before bossCallback opens stage one. The scale is
    // back at 1 by then, which lets the firing code add content-size offsets straight to
    // getPosition.
    runAction(eng::Sequence::create(
        {eng::Delay::create(3.0f), eng::MoveTo::create(3.0f, {w / 2, 0.7f * h - HUD_BAND}),
         eng::Spawn::create({eng::ScaleTo::create(2.0f, 1.0f),
                             eng::MoveTo::create(2.0f, {w / 2, 0.8f * h - HUD_BAND})}),
         eng::CallFunc::create([this] { bossCallback(); })}));
    m_core.enter(m_pBody01->getColor());
}

// The part pointers are raw, so they are cleared as soon as the children are gone. The null tests
// in lockTarget, lockFire, isCheck and getCurBoundbox depend on that.
void CBossSix::onExit() {
    removeAllChildren(true);
    m_pCurPart = m_pHitBox = m_core.m_pBase = m_core.m_pEffect = nullptr;
    m_pBody01 = m_pBody02 = m_pBody03 = m_pBody04Left = m_pBody04Right = nullptr;
    m_pGunLeft = m_pGunRight = nullptr;
    unschedule("bossUpdate");
    eng::Node::onExit();
}

void CBossSix::bossUpdate(float dt) {
    if (m_core.m_nState == STATE_STAGE2) {
        const eng::Vec2 pos = getPosition();
        m_core.m_fStageTimer += dt;
        // The timers restart from 0 instead of keeping the overshoot, so the real interval is 2
        // seconds plus up to one frame.
        if (m_core.m_fStageTimer > kRocketInterval) {
            m_core.m_fStageTimer = 0;
            fireRocket(getParent(), kRocketAttack, {-1, 0}, pos, 31);
        }
        m_fRingTimer += dt;
        if (m_fRingTimer > kRingInterval) {
            m_fRingTimer = 0;
            fireRing(getParent(), 8, 300, kShotAttack, {pos.x, pos.y - 0.034f * CONTENT_HEIGHT},
                     35);
        }
    }
    m_core.flashUpdate(dt);
    escortUpdate(this, m_fEscortTimer, dt);
}

void CBossSix::stage1Fire() {
    const eng::Vec2 pos = getPosition();
    for (float side : {-1.0f, 1.0f}) {
        const eng::Vec2 muzzle{pos.x + side * kSpreadSide * CONTENT_WIDTH,
                               pos.y - 0.398f * CONTENT_HEIGHT};
        for (int i = 0; i < 4; ++i) {
            // The x parts are -1, -1/3, 1/3 and 1 over a y of -1, which gives shots at about 45
            // and 18 degrees to either side of straight down.
            const eng::Vec2 dir = eng::Vec2{i * 2.0f / 3.0f - 1.0f, -1}.normalized();
            fire(getParent(), shotData(BULLET_03, 150, dir, kShotAttack), BULLET_03, muzzle, 30);
        }
    }
}

// The fighter's place is read once, at the start of the turn, so a fighter that moves during the
// half second is not followed. With no fighter the turrets keep their angle, and lockFire still
// shoots along it.
void CBossSix::lockTarget() {
    eng::Node* player = findPlayer(getParent());
    if (!player)
        return;
    const eng::Vec2 pos = getPosition();
    const float dx = kTurretSide * CONTENT_WIDTH;
    if (m_pGunLeft)
        m_pGunLeft->runAction(eng::RotateTo::create(
            kAimTime, aimRotation({pos.x - dx, pos.y}, player->getPosition())));
    if (m_pGunRight)
        m_pGunRight->runAction(eng::RotateTo::create(
            kAimTime, aimRotation({pos.x + dx, pos.y}, player->getPosition())));
}

void CBossSix::lockFire() {
    const eng::Vec2 pos = getPosition();
    const float dx = kTurretSide * CONTENT_WIDTH;
    const std::pair<eng::Sprite*, float> turrets[] = {{m_pGunLeft, -dx}, {m_pGunRight, dx}};
    for (const auto& [gun, side] : turrets) {
        if (!gun)
            continue;
        const float rotation = gun->getRotation();
        // The muzzle hangs 56 points below the pivot and is turned with the gun. At rotation 0 the
        // left laser starts at (x - 60, y - 56) and flies down; at 90 it starts at (x - 116, y)
        // and flies left.
        const eng::Vec2 muzzle = eng::Vec2{pos.x + side, pos.y} + turnCW({0, -kMuzzle}, rotation);
        if (eng::Node* laser = fire(
                getParent(), shotData(BULLET_LASER, 150, turnCW({0, -1}, rotation), kLaserAttack),
                BULLET_LASER, muzzle, 31))
            laser->setRotation(rotation);
    }
}

bool CBossSix::isCheck() const {
    return (m_core.m_nState == STATE_STAGE1 || m_core.m_nState == STATE_STAGE2) && m_pHitBox;
}

// The box comes from the hit band whatever m_pCurPart is; the test on m_pCurPart keeps the box
// empty until stage one has begun.
eng::Rect CBossSix::getCurBoundbox() const {
    return m_pHitBox && m_pCurPart ? partBox(this, m_pHitBox) : eng::Rect{};
}

void CBossSix::setFlashColor(eng::Color3 color) {
    for (eng::Sprite* part : {m_pBody01, m_pBody02, m_pBody03})
        if (part)
            part->setColor(color);
}

void CBossSix::endFlash() {
    setFlashColor(m_core.m_savedColor);
}

void CBossSix::underAttack(int damage) {
    if (!isCheck())
        return;
    // A hit that lands while the parts are still red costs hit points but does not start the flash
    // again.
    if (m_core.m_bBaseNormal) {
        setFlashColor(HIT_RED);
        m_core.m_bBaseNormal = false;
    }
    m_core.m_nHP -= damage;
    if (m_core.m_nHP >= 1)
        return;
    if (m_core.m_nState == STATE_STAGE1) {
        // The state changes first, so isCheck refuses further hits while the blasts play. The new
        // pool replaces what is left: a hit of 20 on 5 points leaves -15, and that excess is not
        // carried into stage two.
        m_core.m_nState = STATE_TRANSITION1;
        m_core.m_nHP = poolHP(27500, 15000);
        showDamaged(m_pBody04Left, kBody04);
        showDamaged(m_pBody04Right, kBody04);
        // Only the spreads stop; the turrets go on aiming and firing.
        stopAction(m_pFireAction.get());
        m_pFireAction.reset();
        runEffect();
        return;
    }
    showDamaged(m_pBody01, kBody01);
    showDamaged(m_pBody02, kBody02);
    showDamaged(m_pBody03, kBody03);
    showDamaged(m_pGunLeft, kGun);
    showDamaged(m_pGunRight, kGun);
    m_core.die();
    // This ends the turret loop, and it comes before runEffect so that nothing started there on
    // this node is stopped with it.
    stopAllActions();
    m_pLockAction.reset();
    runEffect();
}

void CBossSix::runEffect() {
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossSix::effectCallback() {
    if (m_core.m_nState == STATE_TRANSITION1) {
        m_pCurPart = nullptr;
        bossCallback();
    } else if (m_core.m_nState == STATE_DYING) {
        hideThenRemove(this, [this] { removeSelf(); });
    }
}

void CBossSix::bossCallback() {
    if (m_core.m_nState == STATE_ENTERING) {
        // Four double spreads 0.2 seconds apart and a 1.5 second rest make a cycle of 2.3 seconds
        // with 32 shots.
        std::vector<eng::Action*> volley;
        for (int i = 0; i < 4; ++i) {
            volley.push_back(eng::CallFunc::create([this] { stage1Fire(); }));
            volley.push_back(eng::Delay::create(0.2f));
        }
        volley.push_back(eng::Delay::create(1.5f));
        m_pFireAction = runAction(eng::RepeatForever::create(eng::Sequence::create(volley)));
        // The wait after lockTarget equals the length of the turn, so lockFire reads the finished
        // angle. The loop has its own handle because the end of stage one must stop the spreads
        // without stopping the turrets.
        m_pLockAction = runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::CallFunc::create([this] { lockTarget(); }), eng::Delay::create(kAimTime),
             eng::CallFunc::create([this] { lockFire(); }), eng::Delay::create(kAimTime)})));
        m_pCurPart = m_pBody04Left;
        m_core.m_nPhase = 6;
        m_core.m_nState = STATE_STAGE1;
    } else if (m_core.m_nState == STATE_TRANSITION1) {
        // No action is started here: setting the state is enough to make bossUpdate run the rocket
        // and ring timers.
        m_core.m_nState = STATE_STAGE2;
        m_pCurPart = m_pBody04Right;
    }
}

void CBossSix::removeSelf() {
    m_core.removeSelf(this);
}
