/*
 * Lets the player spread upgrade points between a free pool and four properties before a battle.
 * init copies the stored values into m_aSaved and m_aWork, then builds both panels. The row
 * buttons change m_aWork through addPoint and reducePoint, which redraw bars and numbers after
 * each move. Saving copies m_aWork to m_aSaved and on to CGlobalData; going back writes nothing.
 * Whether m_pConfigNode is visible tells the key handler and the highlight which panel is up, so
 * the two panels must be switched together.
 */
#include "frontend/MissionScene.h"

#include "app/SceneFlow.h"
#include "frontend/LevelScene.h"
#include "frontend/MenuParts.h"
#include "state/GlobalData.h"

#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

constexpr const char* SCREEN = "mission briefing";
/// The configuration background hangs from 0.9 of the screen height.
constexpr float CONFIG_TOP = 0.9f;
/// Label rows and the first property row, as shares of the screen height;
/// each next row 0.1 lower.
constexpr float TOTAL_ROW = 0.734f;
constexpr float FREE_ROW = 0.686f;
constexpr float FIRST_PROPERTY_ROW = 0.49f;
// The four rows stand at 0.49, 0.39, 0.29 and 0.19 of the height, from speed down to bonus.
constexpr float PROPERTY_STEP = 0.1f;

} // namespace

eng::Scene* MissionScene::createScene() {
    return MenuParts::sceneWith<MissionScene>();
}

MissionScene* MissionScene::create() {
    return eng::createAutoreleased<MissionScene>();
}

// The order matters: the panel builders read m_winSize, m_szPrefix, m_aSaved and, on the desktop,
// the height of m_pBannerBar, so all of these are filled before createBriefing and
// createConfiguration run.
bool MissionScene::init() {
    if (!eng::Layer::init())
        return false;
    eng::Director& director = eng::Director::get();
    m_pAudio = &director.audio();
    MenuParts::preloadSounds(*m_pAudio);
    MenuParts::holdAtlases(m_atlases, true); // it may follow a battle

    CGlobalData& global = CGlobalData::getSingleton();
    // The initialiser must follow the order of the VALUE_ enum, because the rest of the class
    // indexes both arrays by those constants.
    m_aSaved = {global.getPlayerPoint(), global.getPlayerSpeed(), global.getPlayerArmor(),
                global.getPlayerAttack(), global.getPlayerBouns()};
    m_aWork = m_aSaved;

    m_winSize = director.getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_nLanguage = static_cast<int>(director.getLanguage());
    std::strcpy(m_szPrefix, MenuParts::languagePrefix());

    m_pBannerBar = MenuParts::addBannerBar(*this, SCREEN, m_winSize);

    createBriefing();
    createConfiguration();

    // Hidden only here, so the screen opens on the briefing; adjustFighterCallback shows the panel
    // later.
    m_pConfigNode->setVisible(false);
    m_pAudio->playMusic(MenuParts::MENU_MUSIC, true);
    // The phone's back key does nothing on this screen; the desktop's steps back.
    m_pFocus = MenuParts::addMenuFocus(*this, [this]() -> eng::Node* {
        // Evaluated when called, not when registered, so the answer follows the panel showing at
        // that moment: Save on the configuration, Start on the briefing.
        return m_pConfigNode->isVisible() ? m_pSaveItem : m_pStartItem;
    });
    addKeyListener();
    return true;
}

void MissionScene::onKeyReleased(eng::KeyCode key) {
    // The lambda is the step back, and it depends on the panel: from the configuration to the
    // briefing, from the briefing to mission selection. The callbacks ignore their argument, so it
    // does no harm that m_pLeaveItem is null where no Back button was built.
    MenuParts::screenKey(key, m_pFocus, [this] {
        if (m_pConfigNode->isVisible()) {
            toMissionCallback(m_pBackItem);
            return;
        }
        toLevelsCallback(m_pLeaveItem);
    });
}

void MissionScene::toLevelsCallback(eng::MenuItem*) {
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(LevelScene::createScene());
}

void MissionScene::createBriefing() {
    m_pMissionMenu = MenuParts::makeCentredMenu(m_winSize);
    // Added to the layer before the menu, which joins it at the end of this method, so the picture
    // lies under the buttons.
    MenuParts::addBackground(*this, SCREEN, m_winSize)->setColor(MenuParts::DIM_COLOR);

    char frame[160];
    // The level number is padded to two digits: level 3 gives the language prefix followed by
    // "Mission03.png".
    std::snprintf(frame, sizeof frame, "%sMission%02d.png", m_szPrefix,
                  CGlobalData::getSingleton().getCurLevelData().nLevel);
    // The picture is a menu item without a handler, so pressing it starts nothing. Item positions
    // count from the screen centre, which makes (0, 0) the middle.
    eng::MenuItem* picture = MenuParts::makeButton(SCREEN, frame, nullptr);
    picture->setPosition(0, 0);
    m_pMissionMenu->addItem(picture);

    m_pStartItem =
        MenuParts::makeButton(SCREEN, MenuParts::langFrame(m_szPrefix, "%sStartGame.png"),
                              [this](eng::MenuItem* item) { startGameCallback(item); });
    m_pStartItem->setPosition(MenuParts::lowerLeft(m_winSize, m_pStartItem->getContentSize()));
    m_pMissionMenu->addItem(m_pStartItem);
    m_pAdjustItem =
        MenuParts::makeButton(SCREEN, MenuParts::langFrame(m_szPrefix, "%sAdjustFighter.png"),
                              [this](eng::MenuItem* item) { adjustFighterCallback(item); });
    m_pAdjustItem->setPosition(MenuParts::lowerRight(m_winSize, m_pAdjustItem->getContentSize()));
    m_pMissionMenu->addItem(m_pAdjustItem);
    // The desktop's player may have only a mouse: a way back on the screen,
    // in the upper-left corner under the top bar (Start holds the lower one).
    if (MenuParts::isDesktop()) {
        m_pLeaveItem =
            MenuParts::makeButton(SCREEN, MenuParts::langFrame(m_szPrefix, "%sBack.png"),
                                  [this](eng::MenuItem* item) { toLevelsCallback(item); });
        // The lower-left corner's place, mirrored to hang from the top bar.
        const eng::Vec2 corner = MenuParts::lowerLeft(m_winSize, m_pLeaveItem->getContentSize());
        // With the centre as origin the lower corner has a negative y, so negating it gives the
        // upper corner, and the bar's height moves it down from there. For example, y = -200 and a
        // bar 40 high give 200 - 40 = 160.
        m_pLeaveItem->setPosition(corner.x, -corner.y - m_pBannerBar->getContentSize().height);
        m_pMissionMenu->addItem(m_pLeaveItem);
    }
    addChild(m_pMissionMenu);
}

void MissionScene::createConfiguration() {
    m_pConfigNode = eng::Node::create();
    m_pConfigBG = MenuParts::makeSprite(SCREEN, MenuParts::langFrame(m_szPrefix, "%sConfigBG.png"));
    // The position is that of the sprite's middle, so half its height is taken off the top edge:
    // on a screen 480 high, a picture 300 high sits at 432 - 150 = 282.
    m_pConfigBG->setPosition(m_winSize.width / 2, CONFIG_TOP * m_winSize.height -
                                                      m_pConfigBG->getContentSize().height / 2);
    m_pConfigNode->addChild(m_pConfigBG);
    m_pConfigMenu = MenuParts::makeCentredMenu(m_winSize);
    // The menu hangs under m_pConfigNode, so hiding that one node takes the buttons, labels and
    // bars with it.
    m_pConfigNode->addChild(m_pConfigMenu);
    addChild(m_pConfigNode);

    m_pBackItem =
        MenuParts::addBackButton(*m_pConfigMenu, SCREEN, m_szPrefix, m_winSize,
                                 [this](eng::MenuItem* item) { toMissionCallback(item); });
    m_pSaveItem = MenuParts::makeButton(SCREEN, MenuParts::langFrame(m_szPrefix, "%sSave.png"),
                                        [this](eng::MenuItem* item) { saveSetCallback(item); });
    m_pSaveItem->setPosition(MenuParts::lowerRight(m_winSize, m_pSaveItem->getContentSize()));
    m_pConfigMenu->addItem(m_pSaveItem);

    // "00" is only a starting text; setConfigurePoint writes the real numbers each time
    // adjustFighterCallback opens the panel.
    m_pTotalLabel = MenuParts::makeNumberLabel("00");
    m_pTotalLabel->setPosition(m_winSize.width / 2, TOTAL_ROW * m_winSize.height);
    m_pConfigNode->addChild(m_pTotalLabel);
    m_pFreeLabel = MenuParts::makeNumberLabel("00");
    m_pFreeLabel->setPosition(m_winSize.width / 2, FREE_ROW * m_winSize.height);
    m_pConfigNode->addChild(m_pFreeLabel);

    // Starts at VALUE_SPEED because the free points have a label instead of a row.
    for (int value = VALUE_SPEED; value < VALUE_COUNT; ++value)
        createPropertyRow(value, FIRST_PROPERTY_ROW - PROPERTY_STEP * (value - VALUE_SPEED));
}

void MissionScene::createPropertyRow(int value, float row) {
    // VALUE_POINT has no row, so rows are shifted by one: VALUE_SPEED (1) uses row 0 and
    // VALUE_BONUS (4) row 3. A value of 0 would index outside the array.
    PropertyRow& r = m_aRows[static_cast<size_t>(value - 1)];
    r.background = MenuParts::makeSprite(SCREEN, "Property_BG.png");
    r.background->setPosition(m_winSize.width / 2, row * m_winSize.height);
    m_pConfigNode->addChild(r.background);
    const eng::Size bg = r.background->getContentSize();

    r.bar = eng::ProgressBar::create("Property_Top.png");
    if (!r.bar) {
        eng::logOnce("%s: missing picture Property_Top.png", SCREEN);
        // A bar over an empty sprite stands in for the missing picture, so that the calls below
        // and showBars always have an object to work on.
        r.bar = eng::ProgressBar::create(eng::Sprite::create());
    }
    // The midpoint at the left end and a change rate along x alone make the bar grow from left to
    // right without changing its height.
    r.bar->setMidpoint({0, 0});
    r.bar->setChangeRate({1, 0});
    r.bar->setAnchorPoint({0, 0.5f});
    r.bar->setPosition(0, bg.height / 2);
    // 7 points show as 35 %, and MAX_PROPERTY, 20 points, fills the bar.
    r.bar->setPercentage(static_cast<float>(m_aSaved[static_cast<size_t>(value)]) *
                         PERCENT_PER_POINT);
    r.background->addChild(r.bar);

    using Handler = void (MissionScene::*)(eng::MenuItem*);
    // Both tables list their handlers in enum order from VALUE_SPEED, so value - 1 picks the
    // matching pair. A new property needs an entry in each, at the same place.
    static constexpr Handler REDUCE[] = {
        &MissionScene::reduceSpeedCallback, &MissionScene::reduceArmorCallback,
        &MissionScene::reduceAttackCallback, &MissionScene::reduceBonusCallback};
    static constexpr Handler ADD[] = {
        &MissionScene::addSpeedCallback, &MissionScene::addArmorCallback,
        &MissionScene::addAttackCallback, &MissionScene::addBonusCallback};
    const Handler reduce = REDUCE[value - 1], add = ADD[value - 1];
    // The member pointer is captured by value, since the local variable is gone by the time the
    // button is pressed.
    r.reduce = MenuParts::makeButton(SCREEN, "Reduce.png",
                                     [this, reduce](eng::MenuItem* i) { (this->*reduce)(i); });
    const eng::Size button = r.reduce->getContentSize();
    // The row is a share of the height from the bottom edge, while menu items count from the
    // centre, hence the 0.5. Row 0.49 on a screen 480 high gives -4.8, level with the background
    // placed above.
    const float y = (row - 0.5f) * m_winSize.height;
    // Half of each width puts the button edge to edge with the background: widths of 200 and 40
    // give x = -120. The Add button mirrors this using the Reduce button's width.
    r.reduce->setPosition(-bg.width / 2 - button.width / 2, y);
    m_pConfigMenu->addItem(r.reduce);
    r.add = MenuParts::makeButton(SCREEN, "Add.png",
                                  [this, add](eng::MenuItem* i) { (this->*add)(i); });
    r.add->setPosition(bg.width / 2 + button.width / 2, y);
    m_pConfigMenu->addItem(r.add);
}

void MissionScene::setConfigurePoint() {
    // The sum includes the free points, so it stays the same while points are moved: 5 free with
    // 3, 2, 4 and 1 spent is 15, and still 15 after one free point goes into speed.
    const int total = std::accumulate(m_aWork.begin(), m_aWork.end(), 0);
    m_pTotalLabel->setFormat("%02d", total);
    m_pFreeLabel->setFormat("%02d", m_aWork[VALUE_POINT]);
}

void MissionScene::showBars() {
    for (int value = VALUE_SPEED; value < VALUE_COUNT; ++value)
        m_aRows[static_cast<size_t>(value - 1)].bar->setPercentage(
            static_cast<float>(m_aWork[static_cast<size_t>(value)]) * PERCENT_PER_POINT);
}

void MissionScene::addPoint(int value) {
    int& property = m_aWork[static_cast<size_t>(value)];
    // Without a free point, or with the property at its maximum, nothing changes. This keeps the
    // pool from going negative and the bar from passing 100 %.
    if (m_aWork[VALUE_POINT] <= 0 || property >= MAX_PROPERTY)
        return;
    ++property;
    --m_aWork[VALUE_POINT];
    showBars();
    setConfigurePoint();
}

void MissionScene::reducePoint(int value) {
    int& property = m_aWork[static_cast<size_t>(value)];
    // A property stops at 0, so points cannot be created by taking away more than was spent.
    if (property <= 0)
        return;
    --property;
    ++m_aWork[VALUE_POINT];
    showBars();
    setConfigurePoint();
}

void MissionScene::addSpeedCallback(eng::MenuItem*) {
    addPoint(VALUE_SPEED);
}
void MissionScene::reduceSpeedCallback(eng::MenuItem*) {
    reducePoint(VALUE_SPEED);
}
void MissionScene::addArmorCallback(eng::MenuItem*) {
    addPoint(VALUE_ARMOR);
}
void MissionScene::reduceArmorCallback(eng::MenuItem*) {
    reducePoint(VALUE_ARMOR);
}
void MissionScene::addAttackCallback(eng::MenuItem*) {
    addPoint(VALUE_ATTACK);
}
void MissionScene::reduceAttackCallback(eng::MenuItem*) {
    reducePoint(VALUE_ATTACK);
}
void MissionScene::addBonusCallback(eng::MenuItem*) {
    addPoint(VALUE_BONUS);
}
void MissionScene::reduceBonusCallback(eng::MenuItem*) {
    reducePoint(VALUE_BONUS);
}

void MissionScene::adjustFighterCallback(eng::MenuItem*) {
    playClick();
    m_pMissionMenu->setVisible(false);
    m_pConfigNode->setVisible(true);
    // Every visit starts from the saved distribution.
    m_aWork = m_aSaved;
    // Both displays must be refreshed after the copy, as they may still show edits abandoned on
    // the last visit.
    showBars();
    setConfigurePoint();
}

void MissionScene::saveSetCallback(eng::MenuItem*) {
    playClick();
    m_pConfigNode->setVisible(false);
    m_pMissionMenu->setVisible(true);
    // m_aSaved is updated along with the global data, so reopening the panel starts from this
    // distribution without reading CGlobalData again.
    m_aSaved = m_aWork;
    CGlobalData& global = CGlobalData::getSingleton();
    global.setPlayerPoint(m_aSaved[VALUE_POINT]);
    global.setPlayerSpeed(m_aSaved[VALUE_SPEED]);
    global.setPlayerArmor(m_aSaved[VALUE_ARMOR]);
    global.setPlayerAttack(m_aSaved[VALUE_ATTACK]);
    global.setPlayerBouns(m_aSaved[VALUE_BONUS]);
    // Called after all five setters, so that it works on the complete new distribution.
    global.saveFighterConfigure();
}

// m_aWork keeps its abandoned edits here; they are harmless because adjustFighterCallback
// overwrites it before it is shown again.
void MissionScene::toMissionCallback(eng::MenuItem*) {
    playClick();
    m_pConfigNode->setVisible(false);
    m_pMissionMenu->setVisible(true);
}

// Unsaved edits play no part here: CGlobalData receives a distribution from this screen only
// through saveSetCallback.
void MissionScene::startGameCallback(eng::MenuItem*) {
    playClick();
    eng::Director::get().replaceScene(SceneFlow::createBattle());
}

void MissionScene::playClick() {
    MenuParts::playClick(*m_pAudio);
}
