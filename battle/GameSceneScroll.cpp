// The scrolling map and the two cloud families.

#include "battle/GameScene.h"

#include "common/Random.h"

#include <algorithm>

namespace {

/// How a cloud family sets a cloud off again once it has left at the
/// bottom: a speed of `fSpeed` to twice that (points per second), a scale of
/// `fScale` to twice that, a quarter turn drawn from four, anywhere across;
/// high clouds start just above the screen, low ones up to a screen higher.
struct CLOUD_FAMILY {
    float fSpeed;
    float fScale;
    bool bScattered;
};
constexpr CLOUD_FAMILY HIGH_CLOUDS{300, 1.5f, false};
constexpr CLOUD_FAMILY LOW_CLOUDS{100, 0.25f, true};

/// Moves `cloud` on by `dt`; true when it left at the bottom and was set off
/// again above a screen of `win`.
bool drift(CLOUD_DATA& cloud, float dt, const CLOUD_FAMILY& family, eng::Size win) {
    eng::Sprite* sprite = cloud.sprite;
    sprite->setPosition(sprite->getPosition() + cloud.direction * cloud.speed * dt);
    const float height = sprite->getContentSize().height;
    if (sprite->getPositionY() >= -height / 2)
        return false;
    // The draws come in this order: speed, scale, turn, across, then height.
    cloud.speed = family.fSpeed + family.fSpeed * CommonUtil::getRandom();
    sprite->setScale(family.fScale + family.fScale * CommonUtil::getRandom());
    sprite->setRotation(90.0f * CommonUtil::getRandomIndex(4));
    const float x = win.width * CommonUtil::getRandom();
    const float y = family.bScattered ? win.height * CommonUtil::getRandom() : 0.0f;
    sprite->setPosition(x, y + win.height + height);
    return true;
}

} // namespace

void GameScene::moveMap(float dt) {
    if (m_vMapTiles.empty())
        return;
    // The lower tile moves; each one above is placed from it, so rounding
    // never opens a gap between them however long the map scrolls.
    const eng::Vec2 step = m_mapDir * m_levelData.fMapSpeed * dt;
    m_vMapTiles.front()->setPosition(m_vMapTiles.front()->getPosition() + step);
    for (size_t i = 1; i < m_vMapTiles.size(); ++i)
        m_vMapTiles[i]->setPosition(m_vMapTiles[i - 1]->getPosition() +
                                    eng::Vec2{0, m_winSize.height});
    // The tile that left at the bottom goes on top of the other: the two
    // alternate endlessly.
    if (m_vMapTiles.size() > 1 && m_vMapTiles.front()->getPositionY() < -m_winSize.height / 2) {
        eng::Sprite* tile = m_vMapTiles.front();
        tile->setPositionY(m_vMapTiles.back()->getPositionY() + m_winSize.height);
        std::rotate(m_vMapTiles.begin(), m_vMapTiles.begin() + 1, m_vMapTiles.end());
    }
}

void GameScene::moveCloud(float dt) {
    // One high cloud at a time crosses the screen; when it has gone the next
    // one in the list sets off.
    for (size_t i = 0; i < m_vHighClouds.size(); ++i) {
        CLOUD_DATA& cloud = m_vHighClouds[i];
        if (!cloud.active)
            continue;
        if (drift(cloud, dt, HIGH_CLOUDS, m_winSize)) {
            cloud.active = false;
            m_vHighClouds[(i + 1) % m_vHighClouds.size()].active = true;
        }
        break;
    }
    for (CLOUD_DATA& cloud : m_vLowClouds)
        if (cloud.active)
            drift(cloud, dt, LOW_CLOUDS, m_winSize);
}
