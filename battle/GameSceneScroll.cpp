// The scrolling map and the two cloud families.

#include "battle/GameScene.h"

#include "common/Random.h"

#include <algorithm>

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
        eng::Sprite* sprite = cloud.sprite;
        sprite->setPosition(sprite->getPosition() + cloud.direction * cloud.speed * dt);
        const float height = sprite->getContentSize().height;
        if (sprite->getPositionY() < -height / 2) {
            cloud.speed = 300 + 300 * CommonUtil::getRandom();
            sprite->setScale(1.5f + 1.5f * CommonUtil::getRandom());
            sprite->setRotation(90.0f * CommonUtil::getRandomIndex(4));
            const float x = m_winSize.width * CommonUtil::getRandom();
            sprite->setPosition(x, m_winSize.height + height);
            cloud.active = false;
            m_vHighClouds[(i + 1) % m_vHighClouds.size()].active = true;
        }
        break;
    }

    for (CLOUD_DATA& cloud : m_vLowClouds) {
        if (!cloud.active)
            continue;
        eng::Sprite* sprite = cloud.sprite;
        sprite->setPosition(sprite->getPosition() + cloud.direction * cloud.speed * dt);
        const float height = sprite->getContentSize().height;
        if (sprite->getPositionY() < -height / 2) {
            cloud.speed = 100 + 100 * CommonUtil::getRandom();
            sprite->setScale(0.25f + 0.25f * CommonUtil::getRandom());
            sprite->setRotation(90.0f * CommonUtil::getRandomIndex(4));
            const float x = m_winSize.width * CommonUtil::getRandom();
            const float y = m_winSize.height * CommonUtil::getRandom();
            sprite->setPosition(x, y + m_winSize.height + height);
        }
    }
}
