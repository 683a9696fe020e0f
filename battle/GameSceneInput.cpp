// The player's controls in battle: touch and tilt steering, the double tap
// for the held item, pause, continue, back to the menu and the super bomb.

#include "battle/GameScene.h"

#include "app/SceneFlow.h"
#include "bridge/JavaMessages.h"
#include "combat/CSuperBomb.h"
#include "common/MenuKeys.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <algorithm>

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
/// The keyboard highlight lies over the panels' buttons, under the top strip.
constexpr int Z_FOCUS = 70;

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
    if (!m_pPlayer)
        return;
    eng::Vec2 at = touch.location;
    // A pointer outside the playfield (dragged off the window, a click in a
    // letter-box bar) steers to where the whole fighter stays in sight at
    // that edge; a finger on the screen steers as it always has.
    const eng::Size body = m_pPlayer->getContentSize();
    const float halfW = std::min(body.width / 2, m_winSize.width / 2);
    const float halfH = std::min(body.height / 2, m_winSize.height / 2);
    if (at.x < 0 || at.x > m_winSize.width)
        at.x = std::clamp(at.x, halfW, m_winSize.width - halfW);
    if (at.y < 0)
        at.y = halfH - TOUCH_OFFSET.y;
    if (at.y < m_winSize.height - HUD_BAND)
        m_pPlayer->setTargetPoint(at + TOUCH_OFFSET);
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
        if (m_bDemoFlight && m_demoLeftHook)
            m_demoLeftHook();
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
    if (CSuperBomb* bomb = CSuperBomb::createSuperBomb())
        addChild(bomb, CSuperBomb::BOMB_Z);
}

void GameScene::createKeyControls() {
    m_pFocus = MenuKeys::addMenuFocus(
        *this,
        [this]() -> eng::Node* {
            return m_pContinueItem->isVisible() ? m_pContinueItem : m_pTouchBackItem;
        },
        Z_FOCUS, false); // in the fight the keys steer and bomb; only the panels have buttons
    addKeyListener();
}

bool GameScene::canPause() const {
    return m_pPauseItem->isVisible() && m_pPauseItem->isEnabled() && !m_pContinueItem->isVisible();
}

void GameScene::pauseForFocusLoss() {
    if (canPause())
        pauseCallback(m_pPauseItem);
}

void GameScene::onKeyReleased(eng::KeyCode key) {
    if (!MenuKeys::isDesktop())
        return;
    const bool paused = m_pContinueItem->isVisible();
    const bool result = m_pTouchBackItem->isVisible();
    if (MenuKeys::isBackKey(key) || key == eng::KeyCode::Pause) {
        if (paused)
            continueCallback(m_pContinueItem);
        else if (result && key != eng::KeyCode::Pause)
            backMainCallback(m_pTouchBackItem);
        else if (canPause())
            pauseCallback(m_pPauseItem);
        return;
    }
    if (paused || result) {
        if (m_pFocus)
            m_pFocus->handleKey(key);
        return;
    }
    // In the fight the arrows are tilt steering, read by the backend.
    if ((key == eng::KeyCode::Return || key == eng::KeyCode::Space) && m_pBombItem->isVisible() &&
        m_pBombItem->isEnabled())
        fireBombCallback(m_pBombItem);
}
