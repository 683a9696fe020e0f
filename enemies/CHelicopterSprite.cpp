// Building a helicopter, its shadow, its per-frame update, its hits, its
// death and its removal. The aim-and-fire cycle, the volleys and the ramming
// are in HelicopterCycle.cpp.

#include "enemies/CHelicopterSprite.h"

#include "combat/Tags.h"
#include "enemies/HitFlash.h"
#include "enemies/UnitDeath.h"
#include "enemies/UnitShadow.h"
#include "state/GlobalData.h"

#include <cstdio>

namespace {

// Slower than the 0.066 s of the aircraft, so the same explosion pictures last about half as long
// again.
constexpr float kExplodeDelay = 0.1f; // seconds per explosion frame
constexpr int kHighBadge = 3;         // a helicopter's badge above the wreck
constexpr float kRotorSpin = 180.0f;  // degrees per second
constexpr float kTopBand = 75.0f;

} // namespace

CHelicopterSprite* CHelicopterSprite::createHeli(ENEMY_KINDS kind, FLY_DATA fly) {
    auto* heli = new CHelicopterSprite();
    if (!heli->init()) {
        delete heli;
        return nullptr;
    }
    // createSprite reads the start position from here, so it is set first. A false result deletes
    // the half-built helicopter, which is not yet auto-released.
    heli->m_flyData = fly;
    if (!heli->createSprite(kind)) {
        delete heli;
        return nullptr;
    }
    heli->setTag(TAG_HELICOPTER);
    heli->autorelease();
    return heli;
}

CHelicopterSprite::~CHelicopterSprite() = default;

bool CHelicopterSprite::createSprite(ENEMY_KINDS kind) {
    m_winSize = eng::Director::get().getVisibleSize();
    m_enemyData = CGlobalData::getSingleton().getDataByKind(kind);
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_pAudio = &eng::Director::get().audio();
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    // Other kinds are refused before any picture is loaded, and createHeli then returns null.
    if (kind != ENEMY_HELI_GUNSHIP && kind != ENEMY_HELI_ROCKET) {
        eng::log("CHelicopterSprite: kind %d is no helicopter", static_cast<int>(kind));
        return false;
    }
    const eng::Vec2 centre{CONTENT_WIDTH * 0.5f, CONTENT_HEIGHT * 0.5f};

    char name[48];
    // One fixed picture instead of a row of attitude frames: image 7 is NPC_Plane07.png.
    std::snprintf(name, sizeof name, "%s%02d.png", "NPC_Plane", m_enemyData.nImage);
    eng::SpriteFrame* body = m_pFrameCache->getFrame(name);
    if (!body) {
        eng::logOnce("CHelicopterSprite: no body picture %s", name);
        return false;
    }
    m_pBody = eng::Sprite::createWithSpriteFrame(body);
    m_pBody->setPosition(centre);
    addChild(m_pBody);

    eng::SpriteFrame* rotor = m_pFrameCache->getFrame("Propeller.png");
    if (!rotor) {
        eng::log("CHelicopterSprite: no rotor picture Propeller.png");
        return false;
    }
    m_pPropeller = eng::Sprite::createWithSpriteFrame(rotor);
    const eng::Size bodySize = m_pBody->getContentSize();
    // Measured in the body's own coordinates, as the rotor is its child and moves with it. On a
    // body 100 points high the hub is 36 above the bottom edge.
    m_pPropeller->setPosition(bodySize.width * 0.5f, bodySize.height * 0.36f);
    m_pBody->addChild(m_pPropeller);

    m_pEffect = eng::Sprite::create();
    m_pEffect->setPosition(centre);
    addChild(m_pEffect);

    setPosition(m_flyData.startPos);
    setAnchorPoint({0.5f, 0.5f});
    m_fShotGap = 0.25f;
    // Updates are scheduled here, but the state stays HELI_STATE_NEW until onEnter starts the
    // descent.
    schedule("enemyUpdate", [this](float dt) { enemyUpdate(dt); });
    return true;
}

void CHelicopterSprite::onEnter() {
    eng::Node::onEnter();
    // Entering a second time (moved to another layer) does not restart the cycle.
    if (m_nState != HELI_STATE_NEW)
        return;
    // Needs the parent layer, which does not exist yet while createSprite runs.
    createShadow();
    m_nState = HELI_STATE_AIM;
    // The helicopter comes down by 30 percent of the screen height in one second, 240 points on a
    // screen 800 high, and then nextAction starts the cycle. The pass count below is set in time
    // because that call comes only after the descent.
    const eng::Vec2 drop{0, -0.3f * m_winSize.height};
    runAction(eng::Sequence::create({eng::MoveTo::create(1.0f, getPosition() + drop),
                                     eng::CallFunc::create([this] { nextAction(); })}));
    // The rocket carrier fires one pass fewer.
    if (m_enemyData.nKind == ENEMY_HELI_ROCKET)
        m_nFirePasses = 1;
}

void CHelicopterSprite::onExit() {
    eng::Node::onExit();
}

void CHelicopterSprite::placeShadow() {
    UnitShadow::place(m_pShadow.get(), *this);
}

void CHelicopterSprite::createShadow() {
    // An existing shadow is kept, so a repeated call makes no second one.
    if (m_pShadow.get())
        return;
    m_pShadow = UnitShadow::create(getParent(), *this, "Shadow_H.png", SHADOW_Z);
}

void CHelicopterSprite::removeShadow() {
    UnitShadow::remove(m_pShadow);
}

void CHelicopterSprite::enemyUpdate(float dt) {
    // Tested first, and left by return, because removal may free this object. The state is set by
    // removeSelf at the end of the explosion, one step earlier, so the node does not vanish inside
    // that callback.
    if (m_nState == HELI_STATE_FINISHED) {
        unschedule("enemyUpdate");
        removeShadow();
        removeFromParent(true);
        return;
    }
    if (m_nState < HELI_STATE_EXPLODING) {
        placeShadow();
        // Scaled by dt, so the rotor makes one turn in two seconds at any frame rate.
        m_pPropeller->setRotation(m_pPropeller->getRotation() + kRotorSpin * dt);
        boundPlayer();
    }
    // The single body pointer is passed as a list of one, which lets helicopters share the flash
    // code of the aircraft frames. The rotor is not in the list.
    HitFlash::recover(dt, {&m_pBody, 1}, m_bNormalColor, m_savedColor, m_fFlashTime);
}

bool CHelicopterSprite::isInScene() const {
    eng::Vec2 c = getBoundingBox().center();
    // Only the top band is cut off here: on a screen 800 points high the centre must be below 725,
    // while aircraft must be below 665.
    return c.x > 0 && c.x < m_winSize.width && c.y > 0 && c.y < m_winSize.height - kTopBand;
}

bool CHelicopterSprite::isCheck() const {
    return m_nState < HELI_STATE_EXPLODING && isInScene();
}

void CHelicopterSprite::underAttack(int damage) {
    // A helicopter on its way out can still be hit; from the explosion on, damage is ignored.
    if (m_nState > HELI_STATE_LEAVING)
        return;
    HitFlash::start({&m_pBody, 1}, m_bNormalColor, m_savedColor);
    m_enemyData.nHP -= damage;
    // Exactly 0 hit points still flies.
    if (m_enemyData.nHP >= 0)
        return;

    m_enemyData.nHP = 0;
    // Set before the score and badges, so a second projectile in the same frame cannot count the
    // kill again.
    m_nState = HELI_STATE_EXPLODING;
    // Body and rotor are hidden, not removed: the node must live on, since the explosion plays on
    // its child m_pEffect.
    m_pBody->setVisible(false);
    m_pPropeller->setVisible(false);
    // The shadow may already be gone with its layer, so the reference is tested before use.
    if (eng::Sprite* shadow = m_pShadow.get())
        shadow->setVisible(false);
    CGlobalData& global = CGlobalData::getSingleton();
    global.addScore(m_enemyData.nScore);
    m_pAudio->playEffect("sounds/Explode02.ogg");
    global.addDesAirScore(m_flyData.nKind);
    UnitDeath::showBadges(getParent(), getPosition(), kHighBadge, getContentSize().height * 0.5f,
                          BADGE_Z);
    removeShadow();
    // The turn, volley or climb under way ends here.
    stopAllActions();
    // Started after the node's own actions are stopped; its end calls removeSelf, which leads to
    // the removal.
    runEffect();
}

void CHelicopterSprite::runEffect() {
    UnitDeath::runExplosion(m_pEffect, "Explode01_%02d.png", kExplodeDelay,
                            [this] { removeSelf(); });
}

void CHelicopterSprite::removeSelf() {
    // With the anchor in the middle, the position is the centre of the wreck. The drop comes
    // before the state change, while the parent layer is still reachable.
    UnitDeath::dropPickup(getParent(), getPosition(), PICKUP_Z);
    m_nState = HELI_STATE_FINISHED;
}
