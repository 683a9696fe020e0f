#include "combat/CItemSprite.h"

#include "battle/CAssess.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "combat/TargetTable.h"
#include "common/Random.h"
#include "state/GlobalData.h"

namespace {

constexpr const char* PICKUP_SOUND = "sounds/Item01.ogg";
constexpr const char* FIRST_FRAME = "Item_HP_01.png";
constexpr float FRAME_TIME = 0.1f; // seconds per animation frame
constexpr int MAX_FRAMES = 32;
/// A pickup loses a tenth of its size every this many seconds of age.
constexpr float SHRINK_INTERVAL = 2.0f;
constexpr int HEAL_AMOUNT = 10;
/// At this rocket stock a rocket pickup is no use and a health pack drops instead.
constexpr int ROCKET_STOCK_FULL = 31;

struct ITEM_LOOK {
    const char* frames; // animation frame format, n = 1 to 32
    int badge;          // assessment badge kind shown on collection
};

// Indexed by ITEM_KINDS; ITEM_NONE never reaches a built pickup.
constexpr ITEM_LOOK ITEM_LOOKS[] = {
    {nullptr, 0},
    {"Item_HP_%02d.png", 5},
    {"Item_FireDefault_%02d.png", 4},
    {"Item_FireBall_%02d.png", 7},
    {"Item_IronCurtain_%02d.png", 8},
    {"Item_ShieldTaken_%02d.png", 9},
    {"Item_TrackRocket_%02d.png", 10},
    {"Item_SuperGun_%02d.png", 11},
    {"Item_Life_%02d.png", 6},
    {"Item_WingMan_%02d.png", 12},
    {"Item_SideBullet_%02d.png", 13},
};
constexpr int KIND_COUNT = static_cast<int>(sizeof ITEM_LOOKS / sizeof ITEM_LOOKS[0]);

} // namespace

CItemSprite* CItemSprite::createItem(ITEM_KINDS kind) {
    auto* item = new CItemSprite();
    if (!item->init() || !item->createSprite(kind)) {
        delete item;
        return nullptr;
    }
    item->schedule("itemUpdate", [item](float dt) { item->itemUpdate(dt); });
    item->autorelease();
    return item;
}

bool CItemSprite::createSprite(ITEM_KINDS kind) {
    if (kind < ITEM_NONE || kind >= KIND_COUNT) {
        eng::log("item: unknown pickup kind %d", static_cast<int>(kind));
        return false;
    }
    m_winSize = eng::Director::get().getVisibleSize();
    m_pAudio = &eng::Director::get().audio();
    if (kind == ITEM_NONE)
        randomItem();
    else
        m_nKind = kind;

    // Without its first picture the pickup still drifts and works, unseen.
    if (eng::SpriteFrame* first = eng::SpriteFrameCache::get().getFrame(FIRST_FRAME))
        setSpriteFrame(first);
    else
        eng::logOnce("item: no frame \"%s\"", FIRST_FRAME);
    eng::Animation* spin =
        eng::Animation::createFromFormat(ITEM_LOOKS[m_nKind].frames, 1, MAX_FRAMES, FRAME_TIME);
    if (spin && !spin->frames().empty())
        runAction(eng::RepeatForever::create(eng::Animate::create(spin)));

    m_nState = ITEM_STATE_PLAY;
    return true;
}

void CItemSprite::onEnter() {
    eng::Sprite::onEnter();
    m_fVelX = CommonUtil::getRandom() > 0.5f ? -VELOCITY : VELOCITY;
    m_fVelY = CommonUtil::getRandom() > 0.5f ? -VELOCITY : VELOCITY;
}

void CItemSprite::randomItem() {
    int kind = static_cast<int>(CommonUtil::getRandom() * 10 + 1);
    // The draw reaches 1.0 through rounding; that must not make an unknown kind.
    if (kind > ITEM_SIDE_BULLET)
        kind = ITEM_SIDE_BULLET;
    CGlobalData& global = CGlobalData::getSingleton();
    if (kind == ITEM_TRACK_ROCKET && global.getRocket() >= ROCKET_STOCK_FULL)
        kind = ITEM_HP;
    if (kind == ITEM_WING_MAN && global.isExistWingman())
        kind = ITEM_HP;
    // Lives are never dropped at random.
    if (kind == ITEM_LIFE)
        kind = ITEM_FIRE_DEFAULT;
    m_nKind = kind;
}

void CItemSprite::itemUpdate(float dt) {
    if (m_nState == ITEM_STATE_REMOVE) {
        unschedule("itemUpdate");
        removeFromParent(true);
        return;
    }
    if (m_nState == ITEM_STATE_PLAY) {
        m_fLifeTime += dt;
        // Expiry comes before the pickup test: an expired pickup cannot be
        // collected, even on its last frame.
        if (m_fLifeTime > LIFE_TIME) {
            setVisible(false);
            m_nState = ITEM_STATE_REMOVE;
        }
        if (m_fLifeTime > SHRINK_INTERVAL * static_cast<float>(m_nShrinkStep)) {
            setScale(static_cast<float>(10 - m_nShrinkStep) / 10.0f);
            ++m_nShrinkStep;
        }
    }
    collisionLogic();

    eng::Vec2 pos = getPosition();
    pos.x += m_fVelX * dt * SPEED;
    pos.y += m_fVelY * dt * SPEED;
    const float top = m_winSize.height - TOP_MARGIN;
    if (pos.x > m_winSize.width) {
        pos.x = 2 * m_winSize.width - pos.x;
        m_fVelX = -VELOCITY;
    }
    if (pos.x < 0) {
        pos.x = -pos.x;
        m_fVelX = VELOCITY;
    }
    if (pos.y > top) {
        pos.y = 2 * top - pos.y;
        m_fVelY = -VELOCITY;
    }
    if (pos.y < 0) {
        pos.y = -pos.y;
        m_fVelY = VELOCITY;
    }
    setPosition(pos);
}

void CItemSprite::collisionLogic() {
    if (m_nState != ITEM_STATE_NEW && m_nState != ITEM_STATE_PLAY)
        return;
    eng::Node* layer = getParent();
    if (!layer)
        return;
    // The walk only looks; the effect and the badge come after it, so the
    // list needs no copy.
    const FIGHTER_CALLS& fighter = TARGET_TABLE::get().fighter;
    if (!fighter.known())
        return;
    eng::Node* collector = nullptr;
    const eng::Rect box = getBoundingBox();
    for (eng::Node* player : CTargetLists::of(layer).tagged(TAG_PLAYER)) {
        if (!fighter.isDead(player) && box.intersects(player->getBoundingBox())) {
            collector = player;
            break;
        }
    }
    if (!collector)
        return;
    applyEffect(collector);
    if (CAssess* badge = CAssess::createAssess({ITEM_LOOKS[m_nKind].badge, getPosition()}))
        layer->addChild(badge, BADGE_Z);
    m_nState = ITEM_STATE_REMOVE;
    m_pAudio->playEffect(PICKUP_SOUND, false, 1.0f, 0.0f, 1.0f);
}

void CItemSprite::applyEffect(eng::Node* player) {
    const FIGHTER_CALLS& fighter = TARGET_TABLE::get().fighter;
    switch (m_nKind) {
    case ITEM_HP:
        fighter.addHealthPoint(player, HEAL_AMOUNT);
        break;
    case ITEM_LIFE:
        CGlobalData::getSingleton().addLife(1);
        break;
    default:
        fighter.addItemKind(player, m_nKind);
        break;
    }
}
