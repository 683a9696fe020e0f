// The fighter's timed items and the held item. The running of the items
// (itemUpdate), what a destroyed fighter drops (lostPower) and the wingmen
// come with the pickups; until then a started item stays on and is ended
// only by the won mission (removeAllItem).

#include "player/CPlayerSprite.h"

#include "state/GlobalData.h"

#include <algorithm>

namespace {
constexpr eng::Color3 IRON_CURTAIN_TINT{250, 150, 35};
}

void CPlayerSprite::addPower() {
    ++m_nPowerLevel;
    if (m_nPowerLevel == 2) {
        m_vecItems.push_back(ITEM_FIRE_DEFAULT);
        m_fPowerTime = 0;
    }
}

void CPlayerSprite::lostPower() {}

void CPlayerSprite::itemUpdate(float) {}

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
        removeWingMan();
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

// The wingmen fly in with the wingman pickup; until then the item only runs
// its timer and no escort appears.
void CPlayerSprite::addWingMan() {}

void CPlayerSprite::removeWingMan() {
    CGlobalData::getSingleton().setIsWingman(false);
}
