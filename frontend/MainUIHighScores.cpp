// The high-score page: the total and the best score of each mission, as they
// stood when the menu was built.

#include "frontend/MainUIScene.h"

#include "frontend/MenuParts.h"
#include "state/GlobalData.h"

namespace {

/// Label places in the page's own space: one column, the total on top,
/// then missions 1 to 8 one row apart.
constexpr float LABEL_X = 335;
constexpr float TOTAL_Y = 455;
constexpr float FIRST_LEVEL_Y = 330;
constexpr float LEVEL_ROW = 46;

} // namespace

void MainUIScene::createHighScorePanel() {
    const CGlobalData& global = CGlobalData::getSingleton();
    m_pHighScorePanel = MenuParts::makeSprite("main menu", langFrame("%sHighScore.png"));
    m_pHighScorePanel->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    m_pHighScorePanel->setVisible(false);
    addChild(m_pHighScorePanel);
    // The panel behind the page, top edges together, reaches below it: the
    // last row stands too close to the page's lower edge for a border there.
    eng::Sprite* backing = MenuParts::makeSprite("main menu", "HighScoreBG.png");
    backing->setAnchorPoint({0.5f, 1});
    backing->setPosition(m_pHighScorePanel->getContentSize().width / 2,
                         m_pHighScorePanel->getContentSize().height);
    m_pHighScorePanel->addChild(backing, -1);

    m_pTotalScoreLabel = MenuParts::makeNumberLabel("0000000");
    m_pTotalScoreLabel->setPosition(LABEL_X, TOTAL_Y);
    m_pTotalScoreLabel->setFormat("%07d", global.getTotalScore());
    m_pHighScorePanel->addChild(m_pTotalScoreLabel);
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        m_pLevelScoreLabel = MenuParts::makeNumberLabel("0000000");
        m_pLevelScoreLabel->setPosition(LABEL_X,
                                        FIRST_LEVEL_Y - LEVEL_ROW * static_cast<float>(level - 1));
        m_pLevelScoreLabel->setFormat("%07d", global.getScoreByLevel(level));
        m_pHighScorePanel->addChild(m_pLevelScoreLabel);
    }
}
