// The per-frame loop: the mission states from the first wave to the result
// panel, the battle clock, lost fighters and the endless restart.

#include "battle/GameScene.h"

#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

namespace {

constexpr int Z_AIRPORT = 1;
constexpr int Z_PLAYER = 42;
constexpr int Z_LANDING_PLAYER = 20;
/// The approach ends once the airport's top is this far below the screen's top.
constexpr float AIRPORT_STOP_MARGIN = 5.0f;
/// Missions whose number gives this remainder mod 4 (1 and 5) show their airport.
constexpr int VISIBLE_AIRPORT_REMAINDER = 1;

} // namespace

void GameScene::gameUpdate(float dt) {
    CGlobalData::getSingleton().upDateGameTime(dt);
    switch (m_nState) {
    case LEVEL_STATE_WAVES:
        updateWaves(dt);
        break;
    case LEVEL_STATE_BOSS:
        moveMap(dt);
        moveCloud(dt);
        playerUpdate();
        // Renewing the drop time every frame keeps the boss fight free of pickups.
        CGlobalData::getSingleton().recordDropTime();
        break;
    case LEVEL_STATE_APPROACH:
        updateApproach(dt);
        break;
    case LEVEL_STATE_LANDING:
        updateLanding(dt);
        break;
    case LEVEL_STATE_LANDED:
        updateLanded(dt);
        break;
    case LEVEL_STATE_RESULT:
        updateResultCount(dt);
        break;
    default:
        break;
    }
    refreshHud();
}

void GameScene::updateWaves(float dt) {
    moveMap(dt);
    moveCloud(dt);
    m_fLevelTime += dt;
    if (m_fLevelTime > m_levelData.fBossTime) {
        spawnBoss();
        m_nState = LEVEL_STATE_BOSS;
    }
    spawnScripts();
    playerUpdate();
}

void GameScene::updateApproach(float dt) {
    if (!m_pAirport) {
        m_nState = LEVEL_STATE_LANDING;
        return;
    }
    const float stopY =
        m_winSize.height - m_pAirport->getContentSize().height / 2 - AIRPORT_STOP_MARGIN;
    if (m_pAirport->getPositionY() < stopY) {
        m_nState = LEVEL_STATE_LANDING;
        return;
    }
    moveMap(dt);
    moveCloud(dt);
    m_pAirport->setPosition(m_pAirport->getPosition() + m_mapDir * m_levelData.fMapSpeed * dt);
}

void GameScene::updateLanding(float dt) {
    // The clouds drift on while the fighter lands; the map stands still.
    moveCloud(dt);
    if (m_pPlayer && m_pAirport) {
        m_pPlayer->runLand({m_winSize.width / 2, m_pAirport->getPositionY() +
                                                     m_pAirport->getContentSize().height * 0.25f});
    }
    m_nState = LEVEL_STATE_LANDED;
}

void GameScene::updateLanded(float dt) {
    moveCloud(dt);
    m_fPanelTime += dt;
    if (m_fPanelTime > LANDED_WAIT)
        scoreCurLevel();
}

void GameScene::playerUpdate() {
    CGlobalData& global = CGlobalData::getSingleton();
    if (m_pPlayer) {
        m_pHPBar->setPercentage(m_pPlayer->getHPPercentage() * 100);
        if (m_pPlayer->getCurState() >= CPlayerSprite::PLAYER_STATE_REMOVED) {
            if (global.getLife() == 0) {
                failLevel();
                return;
            }
            replacePlayer();
        }
    }
    if (global.getLife() != m_nShownLife) {
        m_nShownLife = global.getLife();
        m_pLifeLabel->setFormat("%d", m_nShownLife);
    }
    if (global.isLevelClear())
        setLevelEnd();
    if (global.isRefreshEndlessData())
        restartEndlessCycle();
}

void GameScene::replacePlayer() {
    CGlobalData& global = CGlobalData::getSingleton();
    global.reduceLife();
    // The rockets go with the fighter; the bomb charge and the held item stay.
    global.resetPlayerData();
    m_pPlayer->removeFromParent(true);
    m_pPlayer = CPlayerSprite::createPlayer(global.getSelectKind());
    if (m_pPlayer)
        addChild(m_pPlayer, Z_PLAYER);
}

void GameScene::failLevel() {
    setButtonsEnabled(false);
    eng::Director::get().pause();
    if (m_pScoreTitle)
        m_pScoreTitle->setSpriteFrame(langFrame("%sFailScoreTitle.png"));
    scoreCurLevel();
}

void GameScene::restartEndlessCycle() {
    CGlobalData& global = CGlobalData::getSingleton();
    m_vFlyData = global.getLevelPlaneData(m_levelData.nLevel);
    m_vLandData = global.getLevelLandData(m_levelData.nLevel);
    global.resetRefreshData(false);
    m_fLevelTime = 0;
    m_nState = LEVEL_STATE_WAVES;
}

void GameScene::setLevelEnd() {
    m_nState = LEVEL_STATE_APPROACH;
    if (m_pPlayer) {
        m_pPlayer->setAutoFly();
        reorderChild(m_pPlayer, Z_LANDING_PLAYER);
    }
    m_pAirport = makeSprite("Airport.png");
    m_pAirport->setPosition(m_winSize.width / 2,
                            m_winSize.height + m_pAirport->getContentSize().height / 2);
    addChild(m_pAirport, Z_AIRPORT);
    if (m_levelData.nLevel % 4 != VISIBLE_AIRPORT_REMAINDER)
        m_pAirport->setVisible(false);
}
