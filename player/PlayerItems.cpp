// The fighter's timed items and the held item: starting, refreshing, running
// and ending each item, the power levels, the invulnerability tint, the
// wingmen, and the pickups a destroyed fighter scatters.

#include "player/CPlayerSprite.h"

#include "combat/CItemSprite.h"
#include "state/GlobalData.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr eng::Color3 IRON_CURTAIN_TINT{250, 150, 35};

// Running times of the items, seconds; an item ends on the first update at
// which its running time is strictly greater.
constexpr float POWER_TIME = 10.0f;
constexpr float WEAPON_TIME = 10.0f; // fire balls, super gun, side bullets
constexpr float WINGMAN_TIME = 13.0f;
/// Invulnerability and shield: 10 s plus a quarter second per bonus point.
float guardTime(int bonus) {
    return 10.0f + static_cast<float>(bonus) * 5 * 0.05f;
}

// Shot timers of the item weapons start at their threshold, so the first
// shot leaves on the next frame; an ended item leaves them there again.
constexpr float FIRE_BALL_GAP = 0.4f;
constexpr float ROCKET_GAP = 1.0f;
constexpr float SUPER_GUN_GAP = 0.05f;
constexpr float SIDE_BULLET_GAP = 0.2f;
constexpr float WINGMAN_GAP = 0.2f;

constexpr float WINGMAN_FLIGHT = 1.5f; // seconds to fly in or away
constexpr float WINGMAN_SCALE = 0.8f;
/// Wingmen fly off this far down and to the side, in the fighter's coordinates.
constexpr float WINGMAN_EXIT = 480.0f;

/// One frame of a timed item weapon: true when the item ended this frame.
/// The shot check follows the end check, so the reset shot timer does not
/// fire on the ending frame.
bool stepWeapon(float dt, float duration, float gap, float& runTime, float& shotTime, bool& fire) {
    runTime += dt;
    shotTime += dt;
    bool ended = false;
    if (runTime > duration) {
        runTime = 0;
        shotTime = gap;
        ended = true;
    }
    fire = shotTime > gap;
    if (fire)
        shotTime = 0;
    return ended;
}

} // namespace

void CPlayerSprite::addPower() {
    ++m_nPowerLevel;
    if (m_nPowerLevel == 2) {
        m_vecItems.push_back(ITEM_FIRE_DEFAULT);
        m_fPowerTime = 0;
    }
}

void CPlayerSprite::lostPower() {
    // The wingmen go down with the fighter, and the wingman flag stays set:
    // only a pair that leaves clears it. Until a later pair (the wingman
    // pickup this fighter drops, say) has come and gone, the drop table
    // offers no wingmen.
    eng::Node* layer = getParent();
    if (!layer)
        return;
    auto drop = [&](int kind) {
        if (CItemSprite* item = CItemSprite::createItem(static_cast<ITEM_KINDS>(kind))) {
            item->setPosition(getPosition());
            layer->addChild(item, CItemSprite::ITEM_Z);
        }
    };
    // A placeholder is an item that has already ended: nothing to drop.
    for (int kind : m_vecItems)
        if (kind != ITEM_NONE)
            drop(kind);
    drop(ITEM_FIRE_DEFAULT);
}

void CPlayerSprite::itemUpdate(float dt) {
    const int bonus = m_curData.nBonus;
    // The volleys add projectiles to the battle layer only; the list itself
    // changes here alone, and an ended entry keeps its index as ITEM_NONE.
    for (size_t i = 0; i < m_vecItems.size(); ++i) {
        const int kind = m_vecItems[i];
        bool fire = false;
        bool ended = false;
        switch (kind) {
        case ITEM_FIRE_DEFAULT:
            m_fPowerTime += dt;
            if (m_fPowerTime > POWER_TIME) {
                m_fPowerTime = 0;
                ended = true;
            }
            break;
        case ITEM_FIRE_BALL:
            ended = stepWeapon(dt, WEAPON_TIME, FIRE_BALL_GAP, m_fFireBallTime, m_fFireBallShotTime,
                               fire);
            break;
        case ITEM_SUPER_GUN:
            ended = stepWeapon(dt, WEAPON_TIME, SUPER_GUN_GAP, m_fSuperGunTime, m_fSuperGunShotTime,
                               fire);
            break;
        case ITEM_SIDE_BULLET:
            ended = stepWeapon(dt, WEAPON_TIME, SIDE_BULLET_GAP, m_fSideBulletTime,
                               m_fSideBulletShotTime, fire);
            break;
        case ITEM_WING_MAN:
            ended =
                stepWeapon(dt, WINGMAN_TIME, WINGMAN_GAP, m_fWingManTime, m_fWingManShotTime, fire);
            break;
        case ITEM_IRON_CURTAIN:
            m_fIronCurtainTime += dt;
            if (m_fIronCurtainTime > guardTime(bonus)) {
                m_fIronCurtainTime = 0;
                ended = true;
            }
            break;
        case ITEM_SHIELD_TAKEN:
            m_fShieldTime += dt;
            if (m_fShieldTime > guardTime(bonus)) {
                m_fShieldTime = 0;
                ended = true;
            }
            break;
        case ITEM_TRACK_ROCKET:
            // Rockets run while the stock lasts, not for a time.
            m_fRocketShotTime += dt;
            if (CGlobalData::getSingleton().getRocket() < 1) {
                m_fRocketShotTime = ROCKET_GAP;
                m_vecItems[i] = ITEM_NONE;
            }
            // With nothing to shoot at the rocket waits, ready, for a target.
            if (m_fRocketShotTime > ROCKET_GAP && fireTrackRocket())
                m_fRocketShotTime = 0;
            continue;
        default:
            continue;
        }
        if (ended) {
            removeItemByKind(kind);
            m_vecItems[i] = ITEM_NONE;
        }
        if (!fire)
            continue;
        switch (kind) {
        case ITEM_FIRE_BALL:
            fireFireBall();
            break;
        case ITEM_SUPER_GUN:
            fireSuperGun();
            break;
        case ITEM_SIDE_BULLET:
            fireSideBullets();
            break;
        case ITEM_WING_MAN:
            fireWingManBullets();
            break;
        default:
            break;
        }
    }
    // One placeholder goes per update.
    removeItemIndex(ITEM_NONE);
}

void CPlayerSprite::addItemKind(int kind) {
    CGlobalData& global = CGlobalData::getSingleton();
    if (global.isRunControl()) {
        addItem(kind);
        return;
    }
    switch (kind) {
    case ITEM_FIRE_DEFAULT:
    case ITEM_TRACK_ROCKET:
    case ITEM_SIDE_BULLET:
        addItem(kind);
        break;
    case ITEM_FIRE_BALL:
    case ITEM_IRON_CURTAIN:
    case ITEM_SHIELD_TAKEN:
    case ITEM_SUPER_GUN:
    case ITEM_WING_MAN:
        global.setHoldItem(kind);
        break;
    default:
        break;
    }
}

void CPlayerSprite::usingHoldItem() {
    CGlobalData& global = CGlobalData::getSingleton();
    addItem(global.getHoldItem());
    global.setHoldItem(ITEM_NONE);
}

void CPlayerSprite::addItem(int kind) {
    const bool active = isExistItem(kind);
    switch (kind) {
    case ITEM_FIRE_DEFAULT:
        if (active)
            m_fPowerTime = 0;
        else
            addPower();
        return;
    case ITEM_FIRE_BALL:
        m_fFireBallTime = 0;
        break;
    case ITEM_IRON_CURTAIN:
        if (!active)
            addIronCurtain();
        m_fIronCurtainTime = 0;
        break;
    case ITEM_SHIELD_TAKEN:
        m_pShieldSprite->setVisible(true);
        m_fShieldTime = 0;
        break;
    case ITEM_TRACK_ROCKET:
        CGlobalData::getSingleton().addRocket(10);
        break;
    case ITEM_SUPER_GUN:
        m_fSuperGunTime = 0;
        break;
    case ITEM_WING_MAN:
        if (!active) {
            addWingMan();
            CGlobalData::getSingleton().setIsWingman(true);
        }
        m_fWingManTime = 0;
        break;
    case ITEM_SIDE_BULLET:
        m_fSideBulletTime = 0;
        break;
    default:
        return; // none, health and lives are not items of the list
    }
    if (!active)
        m_vecItems.push_back(kind);
}

void CPlayerSprite::removeItemByKind(int kind) {
    switch (kind) {
    case ITEM_FIRE_DEFAULT:
        if (m_nPowerLevel > 0)
            --m_nPowerLevel;
        break;
    case ITEM_IRON_CURTAIN:
        removeIronCurtain();
        break;
    case ITEM_SHIELD_TAKEN:
        m_pShieldSprite->setVisible(false);
        break;
    case ITEM_WING_MAN:
        sendWingMenAway();
        break;
    default:
        break;
    }
}

void CPlayerSprite::removeItemIndex(int kind) {
    auto it = std::find(m_vecItems.begin(), m_vecItems.end(), kind);
    if (it != m_vecItems.end())
        m_vecItems.erase(it);
}

void CPlayerSprite::removeAllItem() {
    for (int kind : m_vecItems)
        removeItemByKind(kind);
    m_vecItems.clear();
}

bool CPlayerSprite::isExistItem(int kind) const {
    return std::find(m_vecItems.begin(), m_vecItems.end(), kind) != m_vecItems.end();
}

void CPlayerSprite::addIronCurtain() {
    if (!m_bNormalColor) {
        removeIronCurtain();
        m_bNormalColor = true;
    }
    setFramesColor(IRON_CURTAIN_TINT);
}

void CPlayerSprite::removeIronCurtain() {
    setFramesColor(m_normalColor);
}

void CPlayerSprite::addWingMan() {
    // Both fly the fighter's level frame.
    char frame[64];
    std::snprintf(frame, sizeof frame, "%s%02d_%04d.png", "PC_Plane", m_curData.nPlaneNum,
                  static_cast<int>(m_vecFrames.size() / 2) + 1);
    const eng::Size body = getContentSize();
    const eng::Vec2 pos = getPosition();
    // They come in from just off the lower corners of the screen and take
    // station behind the fighter, one either side.
    m_pLeftWingMan = createWingMan(frame, {-body.width - pos.x, -body.height - pos.y},
                                   {-0.5f * body.width, -body.height});
    m_pRightWingMan =
        createWingMan(frame, {body.width + m_winSize.width - pos.x, -body.height - pos.y},
                      {1.5f * body.width, -body.height});
}

eng::Sprite* CPlayerSprite::createWingMan(const char* frame, eng::Vec2 start, eng::Vec2 station) {
    eng::Sprite* wingman = eng::Sprite::createWithSpriteFrameName(frame);
    if (!wingman)
        wingman = eng::Sprite::create(); // flies and fires unseen
    wingman->setAnchorPoint({0.5f, 0.5f});
    wingman->setScale(WINGMAN_SCALE);
    wingman->setPosition(start);
    addChild(wingman);
    const eng::Size size = wingman->getContentSize();
    if (eng::Sprite* shadow = eng::Sprite::createWithSpriteFrameName("Shadow.png")) {
        shadow->setRotation(180);
        shadow->setScale(WINGMAN_SCALE);
        shadow->setPosition(size.width, -size.height);
        wingman->addChild(shadow);
    }
    wingman->runAction(eng::MoveTo::create(WINGMAN_FLIGHT, station));
    return wingman;
}

void CPlayerSprite::sendWingMenAway() {
    if (!m_pLeftWingMan || !m_pRightWingMan) {
        removeWingMan();
        return;
    }
    // The pair is told apart by its own handles: a new pair may join before
    // this one is gone, and must keep its place and the wingman flag.
    eng::WeakRef<eng::Sprite> left(m_pLeftWingMan);
    eng::WeakRef<eng::Sprite> right(m_pRightWingMan);
    m_pRightWingMan->runAction(eng::MoveTo::create(WINGMAN_FLIGHT, {WINGMAN_EXIT, -WINGMAN_EXIT}));
    m_pLeftWingMan->runAction(
        eng::Sequence::create({eng::MoveTo::create(WINGMAN_FLIGHT, {-WINGMAN_EXIT, -WINGMAN_EXIT}),
                               eng::CallFunc::create([this, left, right] {
                                   removeDepartedWingMen(left.get(), right.get());
                               })}));
}

void CPlayerSprite::removeDepartedWingMen(eng::Sprite* left, eng::Sprite* right) {
    if (left && left == m_pLeftWingMan) {
        removeWingMan();
        return;
    }
    for (eng::Sprite* wingman : {left, right}) {
        if (!wingman || wingman->getParent() != this)
            continue;
        wingman->removeAllChildren(true);
        removeChild(wingman, true);
    }
}

void CPlayerSprite::removeWingMan() {
    for (eng::Sprite* wingman : {m_pLeftWingMan, m_pRightWingMan}) {
        if (!wingman)
            continue;
        wingman->removeAllChildren(true);
        removeChild(wingman, true);
    }
    m_pLeftWingMan = nullptr;
    m_pRightWingMan = nullptr;
    CGlobalData::getSingleton().setIsWingman(false);
}
