// The pause panel and the result panel: built hidden at set-up; the result
// panel opens when the mission ends and counts the reward over into the
// score and the point balance.

#include "battle/GameScene.h"

#include "bridge/JavaMessages.h"
#include "state/GlobalData.h"

#include <algorithm>

namespace {

// Both panels lie below the menu, which init() adds at 62, so the buttons stay on top of whichever
// panel is open.
constexpr int Z_PAUSE = 60;
constexpr int Z_RESULT = 61;
/// The "Paused" title's centre below the pause panel's top edge.
constexpr float PAUSED_TITLE_DROP = 27.0f;
constexpr eng::Color3 RESULT_DIM{51, 51, 51};
constexpr float DESIGN_HEIGHT = 800.0f;
constexpr float RESULT_GAP = 95.0f;
constexpr float TABLE_SCALE = 0.8f;
// Star centres in the plate's own coordinates, 62 apart. fillResultPanel() indexes the stars up to
// STAR_COUNT, so this list must not be shorter than that.
constexpr float STAR_X[] = {115, 177, 239, 301, 363};
constexpr float STAR_Y = 165;
constexpr float KIND_X[] = {0, 110, 220, 330};
constexpr float KIND_Y[] = {225, 100, 8};
/// Each star stands for 20 % of the enemies destroyed.
constexpr int PERCENT_PER_STAR = 20;
/// The count-up waits 1.1 s, then moves one step about every 0.1 s.
constexpr float COUNT_START = 1.1f;
constexpr float COUNT_RESTART = 1.0f;

/// What each kind label counts, row by row from the top, left to right.
struct KindEntry {
    bool air; // aircraft or helicopter kind; otherwise a pair of ground kinds
    int kind;
};
// The order must match the loops in createResultPanel(), which fill rows of four from the top.
// Index 5, for example, is the second label of the second row, at x 110 and y 100, and shows the
// first ground pair.
constexpr KindEntry KIND_ENTRIES[GameScene::KIND_LABEL_COUNT] = {
    {true, 0}, {true, 1},  {true, 2},  {true, 3},  //
    {true, 4}, {false, 0}, {true, 5},  {true, 6},  //
    {true, 7}, {false, 2}, {false, 4}, {false, 6}, //
};

} // namespace

// The two buttons go into the shared menu, not onto the panel, so each needs its own visibility;
// pauseCallback() and continueCallback() switch all three together. The visibility of
// m_pContinueItem also serves as the paused flag for canPause() and the key handling.
void GameScene::createPausePanel(eng::Menu* menu) {
    m_pPauseBG = makeSprite("PauseBG.png");
    m_pPauseBG->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    m_pPauseBG->setVisible(false);
    addChild(m_pPauseBG, Z_PAUSE);
    // The panel says the battle stands still.
    eng::Sprite* title = makeSprite(langFrame("%sPaused.png"));
    const eng::Size panel = m_pPauseBG->getContentSize();
    title->setPosition(panel.width / 2, panel.height - PAUSED_TITLE_DROP);
    m_pPauseBG->addChild(title);

    m_pBackMainItem = makeButton(langFrame("%sBackMain.png"), &GameScene::backMainCallback);
    m_pBackMainItem->setPosition(0, 0.04f * m_winSize.height);
    m_pBackMainItem->setVisible(false);
    menu->addItem(m_pBackMainItem);

    m_pContinueItem = makeButton(langFrame("%sContinue.png"), &GameScene::continueCallback);
    m_pContinueItem->setPosition(0, -0.04f * m_winSize.height);
    m_pContinueItem->setVisible(false);
    menu->addItem(m_pContinueItem);
}

void GameScene::createResultPanel() {
    m_pScorePanel = makeSprite("MainBG.png");
    m_pScorePanel->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    m_pScorePanel->setColor(RESULT_DIM);
    m_pScorePanel->setVisible(false);
    addChild(m_pScorePanel, Z_RESULT);
    // y falls by each picture's height, while RESULT_GAP is taken off anew at each placement and
    // does not add up. With a title 60 high and a plate 200 high, y goes 800, 740, 540: the plate
    // spans 645 to 445, and the table, before scaling, begins at 445.
    float y = DESIGN_HEIGHT;

    m_pScoreTitle = makeSprite(langFrame("%sScoreTitle.png"));
    const float titleHeight = m_pScoreTitle->getContentSize().height;
    m_pScoreTitle->setPosition(m_winSize.width / 2, m_winSize.height - titleHeight / 2 - HUD_BAND);
    m_pScorePanel->addChild(m_pScoreTitle);
    y -= titleHeight;

    eng::Sprite* plate = makeSprite(langFrame("%sLevelStar.png"));
    const float plateHeight = plate->getContentSize().height;
    plate->setPosition(m_winSize.width / 2, y - plateHeight / 2 - RESULT_GAP);
    m_pScorePanel->addChild(plate);
    y -= plateHeight;

    // The anchor is the lower left corner, so x and ly give where the text starts in the parent's
    // coordinates and longer numbers grow to the right.
    auto placeLabel = [&](eng::Node* parent, const char* text, bool large, float x, float ly) {
        eng::NumberLabel* label = makeLabel(text, large);
        label->setAnchorPoint({0, 0});
        label->setPosition(x, ly);
        parent->addChild(label);
        return label;
    };
    m_pResultScore = placeLabel(plate, "0000000", true, 170, 66);
    m_pResultPoint = placeLabel(plate, "00", true, 400, 66);
    m_pResultPercent = placeLabel(plate, "000", true, 298, 25);
    m_pRewardPoint = placeLabel(plate, "00", true, 400, 100);
    m_pRewardScore = placeLabel(plate, "0000000", true, 170, 100);
    for (float x : STAR_X) {
        eng::Sprite* star = makeSprite("ScoreStar.png");
        star->setPosition(x, STAR_Y);
        star->setVisible(false);
        plate->addChild(star);
        m_vStars.push_back(star);
    }

    eng::Sprite* table = makeSprite("NPCScore.png");
    table->setScale(TABLE_SCALE);
    table->setPosition(m_winSize.width / 2, y - table->getContentSize().height / 2 - RESULT_GAP);
    m_pScorePanel->addChild(table);
    size_t index = 0;
    for (float ly : KIND_Y)
        for (float x : KIND_X)
            m_pKindLabels[index++] = placeLabel(table, "000/000", false, x, ly);
}

// Reached from updateLanded() after the landing wait and from failLevel() when the last fighter is
// lost. The reward is worked out first because fillResultPanel() prints it.
void GameScene::scoreCurLevel() {
    CGlobalData& global = CGlobalData::getSingleton();
    global.countCurLevelReward(m_levelData.nLevel);
    m_pScorePanel->setVisible(true);
    fillResultPanel();
    m_pTouchBackItem->setVisible(true);
    m_pPauseItem->setVisible(false);
    m_pBombItem->setVisible(false);
    m_nState = LEVEL_STATE_RESULT;
    // updateLanded() has used the same timer for its wait; without the reset the count-up would
    // start from that leftover time.
    m_fPanelTime = 0;
    JavaMessages::showFullScreen();
}

void GameScene::fillResultPanel() {
    CGlobalData& global = CGlobalData::getSingleton();
    refreshResultCount();
    for (size_t i = 0; i < KIND_LABEL_COUNT; ++i) {
        const KindEntry& entry = KIND_ENTRIES[i];
        const int destroyed = entry.air ? global.getDesAirScoreByIndex(entry.kind)
                                        : global.getDesArmyScoreByIndex(entry.kind);
        const int appeared = entry.air ? global.getAirScoreByIndex(entry.kind)
                                       : global.getArmyScoreByIndex(entry.kind);
        m_pKindLabels[i]->setFormat("%03d/%03d", destroyed, appeared);
    }
    const int percent = global.getDesPercentage();
    m_pResultPercent->setFormat("%03d", percent);
    // Whole-number division drops the remainder: 79 % gives three stars, 80 % gives four. The
    // clamp keeps an odd percentage within the row.
    const int stars = std::clamp(percent / PERCENT_PER_STAR, 0, STAR_COUNT);
    for (int i = 0; i < STAR_COUNT; ++i)
        m_vStars[static_cast<size_t>(i)]->setVisible(i < stars);
}

void GameScene::updateResultCount(float dt) {
    m_fPanelTime += dt;
    if (m_fPanelTime <= COUNT_START)
        return;
    // Going back to 1.0 instead of 0 leaves a wait of 0.1 s. With frames of 0.03 s the timer reads
    // 1.03, 1.06, 1.09, 1.12, so every fourth frame makes a step.
    m_fPanelTime = COUNT_RESTART;
    CGlobalData& global = CGlobalData::getSingleton();
    // A true result ends the count. Leaving the result state here keeps the reward from being
    // booked twice, since backMainCallback() books it only while that state lasts.
    if (global.convertRewardScore()) {
        m_nState = LEVEL_STATE_FINISHED;
        global.setRewardByLevel(m_levelData.nLevel);
    }
    refreshResultCount();
}

void GameScene::refreshResultCount() {
    CGlobalData& global = CGlobalData::getSingleton();
    m_pResultScore->setFormat("%07d", global.getCurScore());
    m_pResultPoint->setFormat("%02d", global.getCurPoint());
    m_pRewardScore->setFormat("%07d", global.getCurRewardScore());
    m_pRewardPoint->setFormat("%02d", global.getCurRewardPoint());
}
