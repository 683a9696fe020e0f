// The player's controls in battle: touch and tilt steering, the double tap
// for the held item, pause, continue, back to the menu and the super bomb.

#include "battle/GameScene.h"

#include "app/SceneFlow.h"
#include "bridge/JavaMessages.h"
#include "combat/CSuperBomb.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

namespace {

constexpr const char* CLICK = "sounds/Click_01.ogg";
/// The bomb button fires only on a full bar: above this charge, in percent.
constexpr float BOMB_READY = 99.0f;
constexpr int BOMBS_PER_SALVO = 10;
constexpr float BOMB_INTERVAL = 0.1f;
/// The fighter steers to just above the finger.
constexpr eng::Vec2 TOUCH_OFFSET{0, 5};
/// The last mission that unlocks a next one; after it the menu follows.
constexpr int LAST_BRIEFED_LEVEL = 7;

} // namespace

void GameScene::playClick() {
    m_pAudio->playEffect(CLICK, false, 1.0f, 0.0f, 1.0f);
}

bool GameScene::onTouchBegan(const eng::Touch& touch) {
    // The battle clock stands still outside the waves, so there every touch
    // after the first counts as a double tap.
    if (CGlobalData::getSingleton().isDoubleControl() &&
        m_fLevelTime - m_fLastTouchTime < DOUBLE_TAP_TIME && m_pPlayer)
        m_pPlayer->usingHoldItem();
    m_fLastTouchTime = m_fLevelTime;
    onTouchMoved(touch);
    return true;
}

void GameScene::onTouchMoved(const eng::Touch& touch) {
    if (touch.location.y < m_winSize.height - HUD_BAND && m_pPlayer)
        m_pPlayer->setTargetPoint(touch.location + TOUCH_OFFSET);
}

void GameScene::onTouchEnded(const eng::Touch&) {}

void GameScene::onAcceleration(const eng::Acceleration& acc) {
    if (CGlobalData::getSingleton().isGravityControl() && m_pPlayer)
        m_pPlayer->setGravityOffset({static_cast<float>(acc.x), static_cast<float>(acc.y)});
    eng::Layer::onAcceleration(acc);
}

void GameScene::pauseCallback(eng::MenuItem*) {
    m_pAudio->pauseMusic();
    playClick();
    setButtonsEnabled(false);
    m_pPauseBG->setVisible(true);
    m_pBackMainItem->setVisible(true);
    m_pContinueItem->setVisible(true);
    eng::Director::get().pause();
    JavaMessages::showFullScreen();
}

void GameScene::continueCallback(eng::MenuItem*) {
    m_pAudio->resumeMusic();
    playClick();
    eng::Director::get().resume();
    setButtonsEnabled(true);
    m_pBackMainItem->setVisible(false);
    m_pContinueItem->setVisible(false);
    m_pPauseBG->setVisible(false);
}

void GameScene::backMainCallback(eng::MenuItem*) {
    CGlobalData& global = CGlobalData::getSingleton();
    eng::Director& director = eng::Director::get();
    director.resume();
    // An interrupted count-up books the whole reward and the best score.
    if (m_nState == LEVEL_STATE_RESULT) {
        global.convertAllRewardScore();
        global.setRewardByLevel(m_levelData.nLevel);
    }
    playClick();
    if (global.isLevelClear() && m_levelData.nLevel != LAST_BRIEFED_LEVEL && !m_bDemoFlight) {
        // The cleared mission's number is the index of the next one.
        global.setLevelID(static_cast<unsigned>(m_levelData.nLevel));
        director.replaceScene(SceneFlow::createMissionBriefing());
    } else {
        director.replaceScene(SceneFlow::createMainMenu());
    }
}

void GameScene::fireBombCallback(eng::MenuItem*) {
    CGlobalData& global = CGlobalData::getSingleton();
    if (global.getBombPercentage() <= BOMB_READY)
        return;
    std::vector<eng::Action*> salvo;
    for (int i = 0; i < BOMBS_PER_SALVO; ++i) {
        if (i > 0)
            salvo.push_back(eng::Delay::create(BOMB_INTERVAL));
        salvo.push_back(eng::CallFunc::create([this] { fireSuperBomb(); }));
    }
    runAction(eng::Sequence::create(salvo));
    global.resetBombPercentage();
}

void GameScene::fireSuperBomb() {
    ++m_nBombsFired;
    if (CSuperBomb* bomb = CSuperBomb::createSuperBomb())
        addChild(bomb, CSuperBomb::BOMB_Z);
}
