// Building a helicopter, its shadow, its per-frame update, its hits, its
// death and its removal. The aim-and-fire cycle, the volleys and the ramming
// are in HelicopterCycle.cpp.

#include "enemies/CHelicopterSprite.h"

#include "battle/CAssess.h"
#include "combat/Tags.h"
#include "common/Random.h"
#include "state/GlobalData.h"

#include "combat/CItemSprite.h"
#include "player/ItemKinds.h"

#include <cstdio>

namespace {

constexpr float kFlashTime = 0.1f;    // seconds the red hit flash shows
constexpr float kExplodeDelay = 0.1f; // seconds per explosion frame
constexpr int kMaxFrames = 32;
constexpr float kDropChance = 0.6f;
constexpr float kRotorSpin = 180.0f; // degrees per second
constexpr float kShadowScale = 0.8f;
constexpr float kTopBand = 75.0f;
constexpr eng::Color3 kHitRed{255, 0, 0};

} // namespace

CHelicopterSprite* CHelicopterSprite::createHeli(ENEMY_KINDS kind, FLY_DATA fly) {
    auto* heli = new CHelicopterSprite();
    if (!heli->init()) {
        delete heli;
        return nullptr;
    }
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
    if (kind != ENEMY_HELI_GUNSHIP && kind != ENEMY_HELI_ROCKET) {
        eng::log("CHelicopterSprite: kind %d is no helicopter", static_cast<int>(kind));
        return false;
    }
    const eng::Vec2 centre{CONTENT_WIDTH * 0.5f, CONTENT_HEIGHT * 0.5f};

    char name[48];
    std::snprintf(name, sizeof name, "%s%02d.png", "NPC_Plane", m_enemyData.nImage);
    eng::SpriteFrame* body = m_pFrameCache->getFrame(name);
    if (!body) {
        eng::log("CHelicopterSprite: no body picture %s", name);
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
    m_pPropeller->setPosition(bodySize.width * 0.5f, bodySize.height * 0.36f);
    m_pBody->addChild(m_pPropeller);

    m_pEffect = eng::Sprite::create();
    m_pEffect->setPosition(centre);
    addChild(m_pEffect);

    setPosition(m_flyData.startPos);
    setAnchorPoint({0.5f, 0.5f});
    m_fShotGap = 0.25f;
    schedule("enemyUpdate", [this](float dt) { enemyUpdate(dt); });
    return true;
}

void CHelicopterSprite::onEnter() {
    eng::Node::onEnter();
    // Entering a second time (moved to another layer) does not restart the cycle.
    if (m_nState != HELI_STATE_NEW)
        return;
    createShadow();
    m_nState = HELI_STATE_AIM;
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
    eng::Sprite* shadow = m_pShadow.get();
    if (!shadow)
        return;
    eng::Vec2 corner = getBoundingBox().origin;
    shadow->setPosition(corner.x + getContentSize().width, corner.y);
    shadow->setRotation(getRotation());
}

void CHelicopterSprite::createShadow() {
    eng::Node* layer = getParent();
    if (!layer || m_pShadow.get())
        return;
    eng::Sprite* shadow = eng::Sprite::createWithSpriteFrameName("Shadow_H.png");
    if (!shadow)
        return;
    shadow->setScale(kShadowScale);
    m_pShadow = shadow;
    placeShadow();
    // On the ground, below every aircraft.
    layer->addChild(shadow, SHADOW_Z);
}

void CHelicopterSprite::removeShadow() {
    if (eng::Sprite* shadow = m_pShadow.get())
        shadow->removeFromParent(true);
    m_pShadow.reset();
}

void CHelicopterSprite::enemyUpdate(float dt) {
    if (m_nState == HELI_STATE_FINISHED) {
        unschedule("enemyUpdate");
        removeShadow();
        removeFromParent(true);
        return;
    }
    if (m_nState < HELI_STATE_EXPLODING) {
        placeShadow();
        m_pPropeller->setRotation(m_pPropeller->getRotation() + kRotorSpin * dt);
        boundPlayer();
    }
    if (!m_bNormalColor) {
        m_fFlashTime += dt;
        if (m_fFlashTime > kFlashTime) {
            m_fFlashTime = 0;
            m_pBody->setColor(m_savedColor);
            m_bNormalColor = true;
        }
    }
}

bool CHelicopterSprite::isInScene() const {
    eng::Vec2 c = getBoundingBox().center();
    return c.x > 0 && c.x < m_winSize.width && c.y > 0 && c.y < m_winSize.height - kTopBand;
}

bool CHelicopterSprite::isCheck() const {
    return m_nState < HELI_STATE_EXPLODING && isInScene();
}

void CHelicopterSprite::underAttack(int damage) {
    if (m_nState > HELI_STATE_LEAVING)
        return;
    if (m_bNormalColor) {
        m_bNormalColor = false;
        m_savedColor = m_pBody->getColor();
        m_pBody->setColor(kHitRed);
    }
    m_enemyData.nHP -= damage;
    // Exactly 0 hit points still flies.
    if (m_enemyData.nHP >= 0)
        return;

    m_enemyData.nHP = 0;
    m_nState = HELI_STATE_EXPLODING;
    m_pBody->setVisible(false);
    m_pPropeller->setVisible(false);
    if (eng::Sprite* shadow = m_pShadow.get())
        shadow->setVisible(false);
    CGlobalData& global = CGlobalData::getSingleton();
    global.addScore(m_enemyData.nScore);
    m_pAudio->playEffect("sounds/Explode02.ogg");
    global.addDesAirScore(m_flyData.nKind);
    if (eng::Node* layer = getParent()) {
        const eng::Vec2 pos = getPosition();
        ASSESS_DATA low{CommonUtil::getRandom() < 0.5f ? 0 : 1, pos};
        ASSESS_DATA high{3, {pos.x, pos.y + getContentSize().height * 0.5f}};
        if (CAssess* badge = CAssess::createAssess(low))
            layer->addChild(badge, BADGE_Z);
        if (CAssess* badge = CAssess::createAssess(high))
            layer->addChild(badge, BADGE_Z);
    }
    removeShadow();
    // The turn, volley or climb under way ends here.
    stopAllActions();
    runEffect();
}

void CHelicopterSprite::runEffect() {
    eng::Animation* boom =
        eng::Animation::createFromFormat("Explode01_%02d.png", 1, kMaxFrames, kExplodeDelay);
    auto* done = eng::CallFunc::create([this] { removeSelf(); });
    if (!boom || boom->frames().empty()) {
        m_pEffect->runAction(done);
        return;
    }
    boom->setRestoreOriginalFrame(true);
    m_pEffect->runAction(eng::Sequence::create({eng::Animate::create(boom), done}));
}

void CHelicopterSprite::removeSelf() {
    CGlobalData& global = CGlobalData::getSingleton();
    // At most one pickup per six seconds of battle time.
    if (global.isDropItem() && CommonUtil::getRandom() < kDropChance) {
        global.recordDropTime();
        if (eng::Node* layer = getParent()) {
            if (auto* item = CItemSprite::createItem(ITEM_NONE)) {
                item->setPosition(getPosition());
                layer->addChild(item, PICKUP_Z);
            }
        }
    }
    m_nState = HELI_STATE_FINISHED;
}
