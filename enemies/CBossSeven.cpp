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

} // namespace

CBossSeven::~CBossSeven() = default;

CBossSeven* CBossSeven::createBoss() {
    return createBossNode(new CBossSeven(), TAG_BOSS);
}

bool CBossSeven::createSprite() {
    return m_core.createSprite(this, BOSS_07, [this](float dt) { bossUpdate(dt); });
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
    if (!m_core.buildBody(this, parts()))
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    // Just below the screen.
    setPosition(w / 2, -getContentSize().height / 2);

    // The carrier and its drones rise together into formation; a drone's
    // station is a share of the carrier's size from its centre.
    const eng::Vec2 station{w / 2, 0.8f * h - HUD_BAND};
    const eng::Size size = getContentSize();
    const std::vector<eng::Vec2>& stations = m_core.data().vDroneStations;
    eng::Node* layer = getParent();
    eng::WeakRef<CDrone>* slots[] = {&m_pDrone1, &m_pDrone2, &m_pDrone3, &m_pDrone4, &m_pDrone5};
    for (size_t i = 0; i < DRONE_COUNT && i < stations.size() && layer; ++i) {
        CDrone* drone = CDrone::createDrone();
        if (!drone)
            continue;
        const eng::Vec2 offset{stations[i].x * size.width, stations[i].y * size.height};
        drone->setPosition(getPosition() + offset);
        layer->addChild(drone, BOSS_Z);
        drone->runAction(eng::Sequence::create({eng::Delay::create(3.0f),
                                                eng::MoveTo::create(2.5f, station + offset),
                                                eng::Delay::create(3.0f)}));
        *slots[i] = drone;
    }
    runAction(eng::Sequence::create({eng::Delay::create(3.0f), eng::MoveTo::create(2.5f, station),
                                     eng::Delay::create(3.0f),
                                     eng::CallFunc::create([this] { bossCallback(); })}));
    m_core.enter(m_pCoreGun->getColor());
}

void CBossSeven::onExit() {
    removeDrones();
    m_core.leave(this, parts());
    m_pCurPart = nullptr;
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
        if (tick(m_core.m_fStageTimer, dt, kRocketInterval))
            fireRocket(getParent(), kRocketAttack, {-1, 0}, getPosition(), 31);
        if (allDronesDead()) {
            m_core.m_nState = STATE_DYING;
            m_core.m_nPhase = CBossCore::PHASE_DYING;
            m_pCurPart = m_core.m_pBase;
            runEffect();
        }
    }
    m_core.update(this, dt);
}

void CBossSeven::fireTarget() {
    fireFan(getParent(), kFanAttack, getPosition() - eng::Vec2{0, getContentSize().height / 2});
}

bool CBossSeven::isCheck() const {
    // Without a hittable part the box is empty, and an empty box at the
    // origin would still touch a shot there.
    return m_core.isFighting() && m_pCurPart;
}

eng::Rect CBossSeven::getCurBoundbox() const {
    return partBox(this, m_pCurPart);
}

void CBossSeven::underAttack(int damage) {
    if (m_core.m_nState != STATE_STAGE1 && m_core.m_nState != STATE_STAGE2)
        return;
    // The central gun flashes in both stages but takes damage in the first only.
    if (m_core.m_nState != STATE_STAGE1) {
        m_core.startFlash({m_pCoreGun});
        return;
    }
    if (!m_core.takeHit({m_pCoreGun}, damage))
        return;
    m_core.m_nState = STATE_TRANSITION1;
    m_core.m_nHP = 0;
    stopAllActions();
    m_core.m_pMoveAction = nullptr;
    runEffect();
    if (m_pCoreGun)
        m_pCoreGun->setVisible(false);
}

void CBossSeven::runEffect() {
    m_core.runEffect(this, lowerHalf(m_pCurPart), PART_BLASTS, [this] { effectCallback(); });
}

void CBossSeven::effectCallback() {
    if (m_core.m_nState == STATE_DYING)
        removeDrones();
    m_core.effectDone(
        this, m_pCurPart, [this] { bossCallback(); }, [this] { removeSelf(); });
}

void CBossSeven::bossCallback() {
    if (m_core.m_nState == STATE_ENTERING) {
        m_pCurPart = m_pCoreGun;
        m_core.m_pMoveAction = runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::Delay::create(kFanGap), eng::CallFunc::create([this] { fireTarget(); })})));
        m_core.beginFight();
    } else if (m_core.m_nState == STATE_TRANSITION1) {
        m_core.m_nState = STATE_STAGE2;
    }
}

void CBossSeven::removeSelf() {
    m_core.removeSelf(this);
}
