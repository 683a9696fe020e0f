// The seventh boss: the carrier and its drones, the entry in formation, the
// two stages, hits and the death once every drone is down.

#include "enemies/CBossSeven.h"

#include "combat/Tags.h"
#include "enemies/BossParts.h"
#include "enemies/CDrone.h"

namespace {

using namespace boss_parts;

constexpr float kFanGap = 2.0f; // seconds between stage-one fans
constexpr float kRocketInterval = 2.0f;
constexpr int kFanAttack = 20;
constexpr int kRocketAttack = 30;
/// Drone stations from the carrier's centre, in fractions of its content size.
constexpr eng::Vec2 kDroneOffsets[CBossSeven::DRONE_COUNT] = {
    {-0.35f, 0.15f}, {-0.15f, 0.15f}, {0.15f, 0.15f}, {0.35f, 0.15f}, {0, 0.165f}};

// Turns the fractions into points, so the formation scales with the carrier's content size.
eng::Vec2 droneOffset(int i) {
    return {kDroneOffsets[i].x * CBossSeven::CONTENT_WIDTH,
            kDroneOffsets[i].y * CBossSeven::CONTENT_HEIGHT};
}

} // namespace

CBossSeven::CBossSeven() = default;

CBossSeven::~CBossSeven() = default;

CBossSeven* CBossSeven::createBoss() {
    return createBossNode(new CBossSeven(), TAG_BOSS);
}

bool CBossSeven::createSprite() {
    return m_core.createSprite(
        this, [this](float dt) { bossUpdate(dt); }, [this] { endFlash(); });
}

// Gathers the five references in drone order, so loops and getDrone can treat the separate members
// as an array.
std::array<const eng::WeakRef<CDrone>*, CBossSeven::DRONE_COUNT> CBossSeven::drones() const {
    return {&m_pDrone1, &m_pDrone2, &m_pDrone3, &m_pDrone4, &m_pDrone5};
}

CDrone* CBossSeven::getDrone(int i) const {
    // An index outside 0 to 4 gives null, as does a drone that no longer exists.
    return i >= 0 && i < DRONE_COUNT ? drones()[i]->get() : nullptr;
}

void CBossSeven::onEnter() {
    eng::Node::onEnter();
    if (m_core.m_nState != 0)
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    setAnchorPoint({0.5f, 0.5f});
    // With the anchor at the centre, half the height below 0 puts the carrier's top edge exactly
    // at the bottom of the screen.
    setPosition(w / 2, -CONTENT_HEIGHT / 2);
    m_core.m_pBase = addPart(this, "Boss07_Base.png", 0.5f, 0.5f);
    m_pCoreGun = addPart(this, "Boss07_Gun02_01.png", 0.5f, 0);
    // Replaces the height given to addPart with one measured from the base sprite itself.
    m_pCoreGun->setPositionY(0.034f * m_core.m_pBase->getContentSize().height);
    m_core.m_pEffect = addEffect(this);

    // The carrier and its drones rise together into formation.
    const eng::Vec2 station{w / 2, 0.8f * h - HUD_BAND};
    eng::Node* layer = getParent();
    eng::WeakRef<CDrone>* slots[] = {&m_pDrone1, &m_pDrone2, &m_pDrone3, &m_pDrone4, &m_pDrone5};
    for (int i = 0; i < DRONE_COUNT && layer; ++i) {
        CDrone* drone = CDrone::createDrone();
        // A slot left empty does no harm later: allDronesDead counts it as down.
        if (!drone)
            continue;
        // The same offset is added to the start and the goal, and the timing matches the
        // carrier's, so the formation holds during the rise.
        drone->setPosition(getPosition() + droneOffset(i));
        layer->addChild(drone, BOSS_Z);
        drone->runAction(eng::Sequence::create({eng::Delay::create(3.0f),
                                                eng::MoveTo::create(2.5f, station + droneOffset(i)),
                                                eng::Delay::create(3.0f)}));
        *slots[i] = drone;
    }
    // The stage opens after 3 + 2.5 + 3 = 8.5 s; the last 3 s are a pause in formation.
    runAction(eng::Sequence::create({eng::Delay::create(3.0f), eng::MoveTo::create(2.5f, station),
                                     eng::Delay::create(3.0f),
                                     eng::CallFunc::create([this] { bossCallback(); })}));
    // This pool covers stage one only; stage two is decided by the drones.
    m_core.m_nHP = poolHP(10000, 4000);
    // The core gun is the part that flashes, so its colour is the one saved.
    m_core.enter(m_pCoreGun->getColor());
}

void CBossSeven::onExit() {
    // Drones are children of the layer, so removeAllChildren on the carrier would leave them
    // behind.
    removeDrones();
    removeAllChildren(true);
    m_core.m_pBase = m_core.m_pEffect = m_pCoreGun = m_pCurPart = nullptr;
    unschedule("bossUpdate");
    eng::Node::onExit();
}

void CBossSeven::removeDrones() {
    for (const eng::WeakRef<CDrone>* ref : drones())
        if (CDrone* drone = ref->get())
            drone->removeFromParent(true);
}

bool CBossSeven::allDronesDead() const {
    // A drone that is gone from the battle counts as down.
    for (const eng::WeakRef<CDrone>* ref : drones()) {
        CDrone* drone = ref->get();
        // A drone keeps the carrier alive only if it exists, is still in the scene and is not
        // dead.
        if (drone && drone->getParent() && !drone->isDead())
            return false;
    }
    return true;
}

void CBossSeven::bossUpdate(float dt) {
    if (m_core.m_nState == STATE_STAGE2) {
        m_core.m_fStageTimer += dt;
        if (m_core.m_fStageTimer > kRocketInterval) {
            m_core.m_fStageTimer = 0;
            fireRocket(getParent(), kRocketAttack, {-1, 0}, getPosition(), 31);
        }
        // Drones already down when stage two begins count too, so the stage can end on its first
        // update.
        if (allDronesDead()) {
            // Set before the blasts so that this branch does not run again next frame and
            // effectCallback takes the dying path.
            m_core.m_nState = STATE_DYING;
            m_core.m_nPhase = 7;
            // No part is current during stage two, so the base is named here to give the blasts an
            // area.
            m_pCurPart = m_core.m_pBase;
            runEffect();
        }
    }
    m_core.flashUpdate(dt);
    escortUpdate(this, m_fEscortTimer, dt);
}

void CBossSeven::fireTarget() {
    const eng::Vec2 muzzle = getPosition() - eng::Vec2{0, CONTENT_HEIGHT / 2};
    for (int i = 0; i < 8; ++i) {
        // The sideways share runs evenly from -0.8 at i = 0 to 0.8 at i = 7, in steps of about
        // 0.23. Normalizing gives the eight directions equal length, so the outer shots are no
        // faster.
        const eng::Vec2 dir = eng::Vec2{i * 1.6f / 7 - 0.8f, -1}.normalized();
        fire(getParent(), shotData(BULLET_03, 150, dir, kFanAttack), BULLET_03, muzzle, 30);
    }
}

bool CBossSeven::isCheck() const {
    // Without a hittable part the box is empty, and an empty box at the
    // origin would still touch a shot there.
    return (m_core.m_nState == STATE_STAGE1 || m_core.m_nState == STATE_STAGE2) && m_pCurPart;
}

eng::Rect CBossSeven::getCurBoundbox() const {
    return m_pCurPart ? partBox(this, m_pCurPart) : eng::Rect{};
}

void CBossSeven::underAttack(int damage) {
    if (m_core.m_nState != STATE_STAGE1 && m_core.m_nState != STATE_STAGE2)
        return;
    m_core.startFlash(m_pCoreGun);
    // In stage two a hit can redden the gun but costs no hit points.
    if (m_core.m_nState != STATE_STAGE1)
        return;
    m_core.m_nHP -= damage;
    if (m_core.m_nHP >= 1)
        return;
    m_core.m_nState = STATE_TRANSITION1;
    m_core.m_nHP = 0;
    // Ends the fan loop, and must come before the effect so as not to cut off anything it starts
    // on this node.
    stopAllActions();
    m_core.m_pMoveAction = nullptr;
    // The state is already STATE_TRANSITION1, so the callback after the blasts leads on to stage
    // two.
    runEffect();
    if (m_pCoreGun)
        m_pCoreGun->setVisible(false);
}

void CBossSeven::endFlash() {
    if (m_pCoreGun)
        m_pCoreGun->setColor(m_core.m_savedColor);
}

void CBossSeven::runEffect() {
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossSeven::effectCallback() {
    if (m_core.m_nState == STATE_TRANSITION1) {
        m_pCurPart = nullptr;
        bossCallback();
    } else if (m_core.m_nState == STATE_DYING) {
        // Any drones still in the scene leave before the carrier is hidden and removed.
        removeDrones();
        hideThenRemove(this, [this] { removeSelf(); });
    }
}

void CBossSeven::bossCallback() {
    if (m_core.m_nState == STATE_ENTERING) {
        m_pCurPart = m_pCoreGun;
        // The delay comes first, so the first fan follows 2 s after the stage opens.
        m_core.m_pMoveAction = runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::Delay::create(kFanGap), eng::CallFunc::create([this] { fireTarget(); })})));
        m_core.m_nPhase = 6;
        m_core.m_nState = STATE_STAGE1;
    } else if (m_core.m_nState == STATE_TRANSITION1) {
        // The current part stays null, so isCheck() is false and the carrier cannot be targeted
        // while its drones fight on.
        m_core.m_nState = STATE_STAGE2;
    }
}

void CBossSeven::removeSelf() {
    m_core.removeSelf(this);
}
