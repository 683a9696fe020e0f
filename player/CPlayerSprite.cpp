/*
 * Builds the fighter and takes it through entry, hits, healing and destruction. m_nState governs
 * this path: createSprite starts the fly-in, activatePlayer hands over control at its end,
 * underAttack moves to the explosion, and removeSelf marks its end. Steering and damage count only
 * in the active state. m_curData holds the running health, while m_baseData keeps the maximum it
 * is measured against.
 */
#include "player/CPlayerSprite.h"

#include "combat/Tags.h"
#include "state/GlobalData.h"

#include <algorithm>
#include <cstdio>

namespace {

/// Bank frames and explosion frames are numbered from 1; a series ends at the
/// first number the atlas lacks, and never runs past 32.
constexpr int MAX_SERIES_FRAMES = 32;
constexpr float EXPLOSION_FRAME_TIME = 0.08f;
/// Armour never lowers a hit below this share of its damage.
constexpr float MIN_DAMAGE_SHARE = 0.3f;
constexpr eng::Color3 HIT_RED{255, 0, 0};

} // namespace

CPlayerSprite* CPlayerSprite::createPlayer(PLAYER_KINDS kind) {
    auto* player = new CPlayerSprite();
    // The object is not yet auto-released here, so a failed build must be deleted by hand.
    if (!player->init() || !player->createSprite(kind)) {
        delete player;
        return nullptr;
    }
    player->setTag(TAG_PLAYER);
    player->autorelease();
    return player;
}

CPlayerSprite::~CPlayerSprite() = default;

bool CPlayerSprite::createSprite(PLAYER_KINDS kind) {
    m_winSize = eng::Director::get().getVisibleSize();
    CGlobalData& global = CGlobalData::getSingleton();
    m_curData = global.getDataByKind(kind);
    // Copied before any damage, so its nHP can serve as the maximum for healing and the health
    // bar.
    m_baseData = m_curData;
    m_pFrameCache = &eng::SpriteFrameCache::get();

    setContentSize({BODY_WIDTH, BODY_HEIGHT});
    setAnchorPoint({0.5f, 0.5f});
    const eng::Vec2 centre{BODY_WIDTH * 0.5f, BODY_HEIGHT * 0.5f};

    // The shadow falls down and to the right of the fighter.
    m_pShadow = eng::Sprite::createWithSpriteFrameName("Shadow.png");
    if (!m_pShadow)
        m_pShadow = eng::Sprite::create();
    const eng::Size shadow = m_pShadow->getContentSize();
    m_pShadow->setPosition(BODY_WIDTH * 0.5f + shadow.width * 0.5f,
                           BODY_HEIGHT * 0.5f - shadow.height * 0.5f);
    m_pShadow->setRotation(180);
    m_pShadow->setScale(0.8f);
    addChild(m_pShadow);

    char name[64];
    for (int n = 1; n <= MAX_SERIES_FRAMES; ++n) {
        std::snprintf(name, sizeof name, "%s%02d_%04d.png", "PC_Plane", m_curData.nPlaneNum, n);
        eng::SpriteFrame* frame = m_pFrameCache->getFrame(name);
        if (!frame)
            break;
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(centre);
        // Every bank frame is a hidden child at the same place; banking shows one of them instead
        // of loading pictures.
        sprite->setVisible(false);
        addChild(sprite);
        m_vecFrames.push_back(sprite);
    }
    if (m_vecFrames.empty())
        eng::logOnce("player: no bank frames for plane %02d; the fighter flies unseen",
                     m_curData.nPlaneNum);
    // Starting from the body size means the result is never smaller than the body, even without
    // frames.
    m_pictureSize = getContentSize();
    for (const eng::Sprite* frame : m_vecFrames) {
        const eng::Size size = frame->getContentSize();
        m_pictureSize.width = std::max(m_pictureSize.width, size.width);
        m_pictureSize.height = std::max(m_pictureSize.height, size.height);
    }

    m_pShieldSprite = eng::Sprite::createWithSpriteFrameName("ShieldTaken_01.png");
    if (!m_pShieldSprite)
        m_pShieldSprite = eng::Sprite::create();
    m_pShieldSprite->setPosition(centre);
    m_pShieldSprite->setVisible(false);
    addChild(m_pShieldSprite);

    // With 9 frames this picks index 4, the level one.
    if (!m_vecFrames.empty())
        displayFrameByIndex(static_cast<unsigned>(m_vecFrames.size() / 2));

    // Added after the frames and the shield, so the explosion is drawn over them.
    m_pEffectSprite = eng::Sprite::create();
    m_pEffectSprite->setPosition(centre);
    addChild(m_pEffectSprite);

    // Enters from below the bottom edge, blinking, and hands over at 20 % height.
    const eng::Vec2 start{m_winSize.width * 0.5f, -0.1f * m_winSize.height};
    setPosition(start);
    m_targetPoint = start;
    // The spawn lasts as long as its longer part: the move ends after 1 s, the blinking after 1.1
    // s, and only then does activatePlayer run.
    runAction(eng::Sequence::create(
        {eng::Spawn::create(
             {eng::MoveTo::create(1.0f, {m_winSize.width * 0.5f, 0.2f * m_winSize.height}),
              eng::Blink::create(ENTRY_TIME, 5)}),
         eng::CallFunc::create([this] { activatePlayer(); })}));

    m_nState = PLAYER_STATE_ENTERING;
    schedule("playerUpdate", [this](float dt) { playerUpdate(dt); });
    if (!m_vecFrames.empty())
        m_normalColor = m_vecFrames.front()->getColor();
    return true;
}

void CPlayerSprite::activatePlayer() {
    // A mission won during the fly-in has already sent the fighter to the
    // landing; the end of the fly-in must not hand it back to the player.
    if (m_nState != PLAYER_STATE_ENTERING)
        return;
    m_nState = PLAYER_STATE_ACTIVE;
    // The target still lies at the start point below the screen, since setTargetPoint is ignored
    // during the fly-in; without this the fighter would head back there.
    m_targetPoint = getPosition();
}

void CPlayerSprite::setTargetPoint(eng::Vec2 p) {
    if (m_nState == PLAYER_STATE_ACTIVE)
        m_targetPoint = p;
}

float CPlayerSprite::getHPPercentage() const {
    if (m_baseData.nHP <= 0)
        return 0.0f;
    return static_cast<float>(m_curData.nHP) / static_cast<float>(m_baseData.nHP);
}

void CPlayerSprite::setFramesColor(eng::Color3 c) {
    for (eng::Sprite* frame : m_vecFrames)
        frame->setColor(c);
}

void CPlayerSprite::underAttack(int damage) {
    if (m_nState != PLAYER_STATE_ACTIVE || isExistItem(ITEM_IRON_CURTAIN) ||
        CGlobalData::getSingleton().isLevelClear())
        return;

    // A hit during the flash does not restart it.
    if (m_bNormalColor) {
        // The colour is read before the frame turns red. The m_bNormalColor test keeps a second
        // hit from saving red as the colour.
        for (eng::Sprite* frame : m_vecFrames) {
            m_savedColor = frame->getColor();
            frame->setColor(HIT_RED);
        }
        m_bNormalColor = false;
    }

    const float armour = static_cast<float>(m_curData.nArmor);
    const float hit = static_cast<float>(damage);
    // Armour is subtracted in full unless that leaves no more than 30 % of the hit. With armour
    // 10, a hit of 100 costs 90, while a hit of 12 fails the test (12 against 13.6) and costs 3.6,
    // cut to 3.
    const int loss = hit > armour + MIN_DAMAGE_SHARE * hit
                         ? damage - m_curData.nArmor
                         : static_cast<int>(MIN_DAMAGE_SHARE * hit);
    eng::log("hurt:%d", loss);

    m_curData.nHP -= loss;
    // Exactly 0 keeps the fighter flying on an empty bar; only going below destroys it.
    if (m_curData.nHP < 0) {
        m_curData.nHP = 0;
        // Leaving the active state makes further hits return at the top, so the destruction runs
        // once.
        m_nState = PLAYER_STATE_EXPLODING;
        stopAllActions();
        for (eng::Sprite* frame : m_vecFrames)
            frame->setVisible(false);
        lostPower();
        runEffect();
    }
}

void CPlayerSprite::addHealthPoint(int amount) {
    // Healing 20 with 4 bonus points gives 80 * 0.05 = 4 extra, 24 in all. The sum is cut to a
    // whole number, then capped at the maximum.
    const int bonus = amount * m_curData.nBonus;
    m_curData.nHP = static_cast<int>(static_cast<float>(m_curData.nHP) +
                                     (static_cast<float>(amount) + bonus * 0.05f));
    if (m_curData.nHP > m_baseData.nHP)
        m_curData.nHP = m_baseData.nHP;
}

void CPlayerSprite::runEffect() {
    eng::Animation* blast = eng::Animation::createFromFormat(
        "Explode03_%02d.png", 1, MAX_SERIES_FRAMES, EXPLOSION_FRAME_TIME);
    blast->setRestoreOriginalFrame(true);
    // removeSelf is part of the sequence, so the state changes only after the last explosion
    // frame.
    m_pEffectSprite->runAction(eng::Sequence::create(
        {eng::Animate::create(blast), eng::CallFunc::create([this] { removeSelf(); })}));
}

void CPlayerSprite::removeSelf() {
    m_nState = PLAYER_STATE_REMOVED;
}
