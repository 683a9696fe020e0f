// Building an enemy aircraft, its per-frame update, its hits, its death and
// its removal. The flight paths are in EnemyPaths.cpp, the weapons and the
// ramming in EnemyWeapons.cpp.

#include "enemies/CEnemySprite.h"

#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/HitFlash.h"
#include "enemies/UnitDeath.h"
#include "enemies/UnitShadow.h"
#include "state/GlobalData.h"

#include <cstdio>

namespace {

constexpr float kExplodeDelay = 0.066f; // seconds per explosion frame
constexpr int kMaxFrames = 32;
constexpr int kHighBadge = 2; // an aircraft's badge above the wreck

} // namespace

CEnemySprite* CEnemySprite::createEnemy(ENEMY_KINDS kind, FLY_DATA fly, ENEMY_WEAPON weapon) {
    auto* enemy = new CEnemySprite();
    if (!enemy->init()) {
        delete enemy;
        return nullptr;
    }
    // Weapon and flight data must be in place before createSprite, which reads the start position
    // and starts the flight. Until autorelease the object belongs to this function, so a failure
    // deletes it directly.
    enemy->m_eWeapon = weapon;
    enemy->m_flyData = fly;
    if (!enemy->createSprite(kind)) {
        delete enemy;
        return nullptr;
    }
    enemy->setTag(TAG_ENEMY_PLANE);
    enemy->autorelease();
    return enemy;
}

CEnemySprite::~CEnemySprite() = default;

bool CEnemySprite::createSprite(ENEMY_KINDS kind) {
    m_winSize = eng::Director::get().getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_pAudio = &eng::Director::get().audio();
    CGlobalData& global = CGlobalData::getSingleton();
    // A copy of its own: the level bonus and the damage taken change this aircraft only.
    m_enemyData = global.getDataByKind(kind);
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    const eng::Vec2 centre{CONTENT_WIDTH * 0.5f, CONTENT_HEIGHT * 0.5f};

    // The attitude frames, ordered from one bank to the other.
    char name[48];
    // Numbering starts at 1 and loading stops at the first gap, so a missing picture cuts off
    // those after it. Image 3 begins with NPC_Plane03_0001.png.
    for (int n = 1; n <= kMaxFrames; ++n) {
        std::snprintf(name, sizeof name, "%s%02d_%04d.png", "NPC_Plane", m_enemyData.nImage, n);
        eng::SpriteFrame* frame = m_pFrameCache->getFrame(name);
        if (!frame)
            break;
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
        if (!sprite)
            break;
        sprite->setPosition(centre);
        sprite->setVisible(false);
        addChild(sprite);
        m_vecFrames.push_back(sprite);
    }
    if (m_vecFrames.empty()) {
        eng::logOnce("CEnemySprite: no frames for aircraft image %d", m_enemyData.nImage);
        return false;
    }
    // The middle of the bank order is the level attitude: index 3 of 7 frames, index 4 of 8.
    showFrame(static_cast<int>(m_vecFrames.size() / 2));

    m_pEffect = eng::Sprite::create();
    m_pEffect->setPosition(centre);
    addChild(m_pEffect);
    // Drawn per aircraft, so those of one wave need not fire in step.
    m_fFireInterval = 2.0f + CommonUtil::getRandom();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(m_flyData.startPos);

    // Comes after the frames, anchor and position are set, because the path picks its own frame,
    // anchor and rotation and would otherwise be overwritten.
    startFlight();

    const int level = global.getCurLevelData().nLevel;
    // Level 1 adds nothing and level 5 adds 8. Kinds from ENEMY_HELI_GUNSHIP upward keep their
    // table hit points but still gain the damage bonus below.
    if (m_enemyData.nKind < ENEMY_HELI_GUNSHIP)
        m_enemyData.nHP += 2 * (level - 1);
    m_enemyData.nDamage += 2 * (level - 1);

    m_nState = ENEMY_STATE_FLYING;
    schedule("enemyUpdate", [this](float dt) { enemyUpdate(dt); });
    return true;
}

void CEnemySprite::showFrame(int index) {
    if (m_vecFrames.empty())
        return;
    const int last = static_cast<int>(m_vecFrames.size()) - 1;
    // Out-of-range requests stop at the end frames: with 5 frames, -2 shows frame 0 and 9 shows
    // frame 4. The empty list has to be ruled out first, since last would be -1.
    index = index < 0 ? 0 : (index > last ? last : index);
    for (eng::Sprite* frame : m_vecFrames)
        frame->setVisible(false);
    m_vecFrames[index]->setVisible(true);
    m_nCurFrame = index;
}

void CEnemySprite::mineAnimation() {
    eng::Animation* spin =
        eng::Animation::createFromFormat("NPC_Plane09_%04d.png", 1, kMaxFrames, 0.111f);
    if (!spin || spin->frames().empty() || m_vecFrames.empty())
        return;
    spin->setRestoreOriginalFrame(true);
    // The spin runs on the sprite shown now. A later showFrame with another index would hide it.
    m_vecFrames[m_nCurFrame]->runAction(eng::RepeatForever::create(eng::Animate::create(spin)));
}

void CEnemySprite::onEnter() {
    // The shadow is a sibling in the battle layer, so it can only be made once this node has a
    // parent, not in createSprite.
    createShadow();
    eng::Node::onEnter();
}

void CEnemySprite::onExit() {
    eng::Node::onExit();
}

void CEnemySprite::placeShadow() {
    UnitShadow::place(m_pShadow.get(), *this);
}

void CEnemySprite::createShadow() {
    // Entering again keeps the shadow that exists. The weak reference reads null once the layer
    // has destroyed it, and then a new one is made.
    if (m_pShadow.get())
        return;
    const char* picture =
        m_flyData.nAttitude == ATTITUDE_MINE_FALL ? "Shadow_Mine.png" : "Shadow.png";
    m_pShadow = UnitShadow::create(getParent(), *this, picture, SHADOW_Z);
}

void CEnemySprite::removeShadow() {
    UnitShadow::remove(m_pShadow);
}

void CEnemySprite::enemyUpdate(float dt) {
    switch (m_nState) {
    case ENEMY_STATE_FLYING:
        placeShadow();
        fireBullet(dt);
        boundPlayer();
        break;
    // removeSelf only sets this state, so the node is not destroyed inside the callback of its own
    // child's explosion. Removal may free this object, hence the return before the flash code
    // touches members.
    case ENEMY_STATE_FINISHED:
        unschedule("enemyUpdate");
        removeShadow();
        removeFromParent(true);
        return;
    default:
        break;
    }
    HitFlash::recover(dt, m_vecFrames, m_bNormalColor, m_savedColor, m_fFlashTime);
}

bool CEnemySprite::isInScene() const {
    eng::Vec2 c = getBoundingBox().center();
    // On a screen 800 points high the centre must be below 665.
    return c.x > 0 && c.x < m_winSize.width && c.y > 0 && c.y < m_winSize.height - 75.0f - 60.0f;
}

bool CEnemySprite::isCheck() const {
    return m_nState < ENEMY_STATE_EXPLODING && isInScene();
}

void CEnemySprite::underAttack(int damage) {
    if (m_nState >= ENEMY_STATE_EXPLODING)
        return;
    m_enemyData.nHP -= damage;
    HitFlash::start(m_vecFrames, m_bNormalColor, m_savedColor);
    // Exactly 0 hit points still flies.
    if (m_enemyData.nHP < 0)
        explode(getBoundingBox().origin);
}

void CEnemySprite::explode(eng::Vec2 badgePos) {
    // The state leaves FLYING before the score is added, so another hit in the same frame returns
    // early in underAttack and cannot score twice.
    m_enemyData.nHP = 0;
    m_nState = ENEMY_STATE_EXPLODING;
    // Only the current frame is visible, so hiding it clears the whole aircraft. The node itself
    // stays, as the explosion plays on its child m_pEffect.
    if (!m_vecFrames.empty())
        m_vecFrames[m_nCurFrame]->setVisible(false);
    CGlobalData& global = CGlobalData::getSingleton();
    global.addScore(m_enemyData.nScore);
    m_pAudio->playEffect("sounds/Explode01.ogg");
    global.addDesAirScore(m_flyData.nKind);
    UnitDeath::showBadges(getParent(), badgePos, kHighBadge, getContentSize().height * 0.5f,
                          BADGE_Z);
    // The flight stops where it is.
    stopAllActions();
    removeShadow();
    runEffect();
}

void CEnemySprite::runEffect() {
    UnitDeath::runExplosion(m_pEffect, "Explode01_%02d.png", kExplodeDelay,
                            [this] { removeSelf(); });
}

void CEnemySprite::removeSelf() {
    // The pickup starts half the content size from the box's lower-left corner: a corner at (100,
    // 200) gives (142, 233.5). This happens while the node still has its parent to receive it.
    const eng::Vec2 corner = getBoundingBox().origin;
    UnitDeath::dropPickup(
        getParent(), {corner.x + CONTENT_WIDTH * 0.5f, corner.y + CONTENT_HEIGHT * 0.5f}, PICKUP_Z);
    m_nState = ENEMY_STATE_FINISHED;
}

// Removes the node at once instead of going through ENEMY_STATE_FINISHED. It may be freed by the
// last call, so nothing may follow that.
void CEnemySprite::finishCallback() {
    // The end of the path: gone without score, badge or pickup.
    unschedule("enemyUpdate");
    removeShadow();
    removeFromParent(true);
}
