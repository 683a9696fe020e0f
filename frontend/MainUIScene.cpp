#include "frontend/MainUIScene.h"

#include "bridge/ExitRecommendLayer.h"
#include "bridge/IconRecommendLayer.h"
#include "bridge/JavaMessages.h"
#include "bridge/RecommendList.h"
#include "common/CommonUtil.h"
#include "common/Random.h"
#include "frontend/MenuParts.h"
#include "frontend/SelectScene.h"
#include "state/GlobalData.h"

#include <cstring>

namespace {

constexpr const char* SCREEN = "main menu";
/// The icon strip lies above the carousel and the exit dialog above every
/// page; only the top bar covers them.
constexpr int Z_RECOMMEND = 50;
static_assert(Z_RECOMMEND < MenuParts::Z_BANNER);
/// The recommendation layers lay themselves out for the whole design screen.
constexpr float DESIGN_W = 480, DESIGN_H = 800;
/// Up to five icons of 90 units, 20 apart, centred in the layers' own
/// 720-wide space, the strip lifted above the carousel.
constexpr int ICON_COUNT = 5;
constexpr float ICON_CENTRE_X = 360, ICON_SIZE = 90, ICON_DISTANCE = 20;
constexpr eng::Vec2 ICON_STRIP_POS{0, 260};
/// The app More games opens the store page of: a setting, so a build or
/// the Java side can promote another; this one when it is unset or unusable.
constexpr const char* PROMOTED_PACKAGE_KEY = "promoted_package";
constexpr const char* DEFAULT_PROMOTED_PACKAGE = "com.korvanta.moregames";
/// The carousel row and the Back button, as shares of the screen height
/// below the centre.
constexpr float CAROUSEL_Y = -0.4f;
constexpr float BACK_Y = -0.45f;
constexpr float RATE_Y = -0.275f;
/// Neighbours of the current carousel button are small faded previews.
constexpr float PREVIEW_SCALE = 0.6f;
constexpr uint8_t PREVIEW_OPACITY = 150;
constexpr float PREVIEW_GAP = 0.3f;   // of the current button's width
constexpr float PREVIEW_DROP = 0.15f; // of its height
/// The title slides in from the left, leaning forward while it moves.
constexpr float TITLE_WAIT = 0.3f;
constexpr float TITLE_SLIDE = 0.3f;
constexpr float TITLE_LEAN = -30.0f; // degrees
constexpr float TITLE_STRAIGHTEN = 0.05f;
constexpr float TITLE0_DROP = 0.3f;

constexpr const char* CAROUSEL_FRAMES[MainUIScene::ITEM_COUNT] = {
    "%sNewGame.png", "%sHighScores.png", "%sOptions.png", "%sHelps.png", "%sExit.png"};

std::string promotedPackage() {
    const std::string id = eng::Director::get().settings().getString(PROMOTED_PACKAGE_KEY, "");
    if (id.empty())
        return DEFAULT_PROMOTED_PACKAGE;
    // The same check as for the host side's lists: nothing but a package id
    // may reach the store link.
    if (!RecommendList::isSafePackageId(id)) {
        eng::log("main menu: unusable %s setting, promoting %s", PROMOTED_PACKAGE_KEY,
                 DEFAULT_PROMOTED_PACKAGE);
        return DEFAULT_PROMOTED_PACKAGE;
    }
    return id;
}

} // namespace

eng::Scene* MainUIScene::createScene() {
    return MenuParts::sceneWith<MainUIScene>(LAYER_TAG);
}

MainUIScene* MainUIScene::create() {
    return eng::createAutoreleased<MainUIScene>();
}

bool MainUIScene::init() {
    if (!eng::Layer::init())
        return false;
    eng::Director& director = eng::Director::get();
    m_winSize = director.getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_pAudio = &director.audio();
    m_vMainItems.clear();

    MenuParts::preloadSounds(*m_pAudio);
    // Each visit to the title screen starts a new series of random draws.
    CommonUtil::setRandomSeed(static_cast<long>(CommonUtil::getCurrentTime()));

    m_nLanguage = static_cast<int>(director.getLanguage());
    std::strcpy(m_szPrefix, MenuParts::languagePrefix());
    MenuParts::holdAtlases(m_atlases, true);

    m_pBannerBar = MenuParts::addBannerBar(*this, SCREEN, m_winSize);

    eng::Menu* menu = MenuParts::makeCentredMenu(m_winSize);
    m_pBackground = MenuParts::addBackground(*this, SCREEN, m_winSize);

    createTitle();
    createCarousel(menu);
    createExitConfirmation(menu);
    addChild(menu);

    createHighScorePanel();
    createOptionPanel();

    m_bgColor = m_pBackground->getColor();
    m_nCurItem = ITEM_NEW_GAME;
    setMainMenuItem();
    m_pAudio->playMusic(MenuParts::MENU_MUSIC, true);

    m_pIconStrip = IconRecommendLayer::createLayer(true, DESIGN_W, DESIGN_H, ICON_COUNT,
                                                   ICON_CENTRE_X, ICON_SIZE, ICON_DISTANCE);
    if (m_pIconStrip) {
        m_pIconStrip->setPosition(ICON_STRIP_POS);
        addChild(m_pIconStrip, Z_RECOMMEND);
    }
    if (ExitRecommendLayer* dialog = ExitRecommendLayer::createLayer(DESIGN_W, DESIGN_H)) {
        addChild(dialog, Z_RECOMMEND);
        dialog->hide();
    }
    m_pFocus = MenuParts::addMenuFocus(*this, [this] { return preferredFocus(); });
    if (m_pFocus)
        m_pFocus->setScope([]() -> eng::Node* {
            ExitRecommendLayer* dialog = ExitRecommendLayer::getInstance();
            return dialog && dialog->isVisible() ? dialog : nullptr;
        });
    addKeyListener();
    return true;
}

std::string MainUIScene::langFrame(const char* format) const {
    return MenuParts::langFrame(m_szPrefix, format);
}

eng::MenuItemSprite* MainUIScene::makeButton(const char* format,
                                             void (MainUIScene::*handler)(eng::MenuItem*)) {
    eng::MenuCallback callback;
    if (handler)
        callback = [this, handler](eng::MenuItem* item) {
            (this->*handler)(item);
        };
    return MenuParts::makeButton(SCREEN, langFrame(format), std::move(callback));
}

void MainUIScene::createTitle() {
    // Anchored at its right edge just off the left of the screen, it slides
    // one screen width and ends flush with the right edge.
    m_pTitle = MenuParts::makeSprite(SCREEN, langFrame("%sTitle.png"));
    m_pTitle->setAnchorPoint({1, 0});
    m_pTitle->setPosition(0, 0.7f * m_winSize.height);
    addChild(m_pTitle);
    m_pTitle->runAction(eng::Sequence::create(
        {eng::Delay::create(TITLE_WAIT),
         eng::Spawn::create({eng::SkewTo::create(0, TITLE_LEAN, 0),
                             eng::MoveBy::create(TITLE_SLIDE, {m_winSize.width, 0})}),
         eng::SkewTo::create(TITLE_STRAIGHTEN, 0, 0)}));

    m_pTitle0 = MenuParts::makeSprite(SCREEN, langFrame("%sTitle0.png"));
    m_pTitle0->setPosition(m_winSize.width / 2, 1.2f * m_winSize.height);
    addChild(m_pTitle0);
    m_pTitle0->runAction(
        eng::MoveTo::create(TITLE0_DROP, {m_winSize.width / 2, 0.6f * m_winSize.height}));
}

void MainUIScene::createCarousel(eng::Menu* menu) {
    const float rowY = CAROUSEL_Y * m_winSize.height;
    for (const char* frame : CAROUSEL_FRAMES) {
        eng::MenuItem* item = makeButton(frame, &MainUIScene::toMainCallback);
        item->setPosition(0, rowY);
        m_vMainItems.push_back(item);
        menu->addItem(item);
    }
    m_pLeftArrow = MenuParts::makeButton(SCREEN, "LeftArrow.png",
                                         [this](eng::MenuItem* i) { toLeftCallback(i); });
    m_pRightArrow = MenuParts::makeButton(SCREEN, "RightArrow.png",
                                          [this](eng::MenuItem* i) { toRightCallback(i); });
    // The arrows frame the widest button, Exit, whichever button is current.
    const float exitWidth = m_vMainItems[ITEM_EXIT]->getContentSize().width;
    const float arrowWidth = m_pLeftArrow->getContentSize().width;
    m_pLeftArrow->setPosition(-(exitWidth + arrowWidth) / 2, rowY);
    m_pRightArrow->setPosition((exitWidth + arrowWidth) / 2, rowY);
    menu->addItem(m_pLeftArrow);
    menu->addItem(m_pRightArrow);
}

void MainUIScene::createExitConfirmation(eng::Menu* menu) {
    m_pExitFrame = makeButton("%sISExit.png", nullptr);
    m_pExitFrame->setPosition(0, 0);
    m_pExitFrame->setEnabled(false); // a tap on the frame itself does nothing
    m_pExitFrame->setVisible(false);
    menu->addItem(m_pExitFrame);
    const eng::Size frame = m_pExitFrame->getContentSize();
    m_pYesItem = makeButton("%sYes.png", &MainUIScene::toEnterCallback);
    m_pYesItem->setPosition(-frame.width / 4, -frame.height / 4);
    m_pYesItem->setVisible(false);
    menu->addItem(m_pYesItem);
    m_pNoItem = makeButton("%sNo.png", &MainUIScene::toCancelCallback);
    m_pNoItem->setPosition(frame.width / 4, -frame.height / 4);
    m_pNoItem->setVisible(false);
    menu->addItem(m_pNoItem);

    m_pBackItem = makeButton("%sTouchBack.png", &MainUIScene::toTouchBackCall);
    m_pBackItem->setPosition(0, BACK_Y * m_winSize.height);
    m_pBackItem->setVisible(false);
    menu->addItem(m_pBackItem);
    m_pRateItem = makeButton("%sGameMute.png", &MainUIScene::toRateGame);
    m_pRateItem->setPosition(-m_winSize.width / 4, RATE_Y * m_winSize.height);
    menu->addItem(m_pRateItem);
    m_pMoreGameItem = makeButton("%sMoreGame.png", &MainUIScene::toMoreGame);
    m_pMoreGameItem->setPosition(m_winSize.width / 4, RATE_Y * m_winSize.height);
    menu->addItem(m_pMoreGameItem);
}

void MainUIScene::setMainMenuItem() {
    for (eng::MenuItem* item : m_vMainItems) {
        item->setVisible(false);
        item->setScale(1.0f);
        item->setEnabled(false);
    }
    const float rowY = CAROUSEL_Y * m_winSize.height;
    const size_t cur = static_cast<size_t>(m_nCurItem);
    eng::MenuItem* current = m_vMainItems[cur];
    const eng::Size s = current->getContentSize();
    current->setPosition(0, rowY);
    current->setVisible(true);
    current->setEnabled(true);
    current->setOpacity(255);

    const float dx = s.width / 2 + PREVIEW_GAP * s.width;
    const float y = rowY - PREVIEW_DROP * s.height;
    eng::MenuItem* previous = m_vMainItems[(cur + ITEM_COUNT - 1) % ITEM_COUNT];
    eng::MenuItem* next = m_vMainItems[(cur + 1) % ITEM_COUNT];
    for (auto [item, x] : {std::pair{previous, -dx}, std::pair{next, dx}}) {
        item->setVisible(true);
        item->setScale(PREVIEW_SCALE);
        item->setOpacity(PREVIEW_OPACITY);
        item->setPosition(x, y);
    }
}

void MainUIScene::toLeftCallback(eng::MenuItem*) {
    m_nCurItem = (m_nCurItem + ITEM_COUNT - 1) % ITEM_COUNT;
    playClick();
    setMainMenuItem();
}

void MainUIScene::toRightCallback(eng::MenuItem*) {
    m_nCurItem = (m_nCurItem + 1) % ITEM_COUNT;
    playClick();
    setMainMenuItem();
}

void MainUIScene::hideCarousel() {
    for (eng::MenuItem* item : m_vMainItems)
        item->setVisible(false);
    m_pLeftArrow->setVisible(false);
    m_pRightArrow->setVisible(false);
    m_pRateItem->setVisible(false);
    m_pMoreGameItem->setVisible(false);
    // The strip belongs to the carousel: drawn above the pages, its icons
    // would cover the options' control boxes and take their taps.
    if (m_pIconStrip)
        m_pIconStrip->setVisible(false);
}

void MainUIScene::showCarouselControls() {
    m_pLeftArrow->setVisible(true);
    m_pRightArrow->setVisible(true);
    m_pRateItem->setVisible(true);
    m_pMoreGameItem->setVisible(true);
    if (m_pIconStrip)
        m_pIconStrip->setVisible(true);
}

void MainUIScene::openPage() {
    m_pBackground->setColor(MenuParts::DIM_COLOR);
    hideCarousel();
    m_pBackItem->setVisible(true);
    // Both title pictures go: the pages let the background show through,
    // and the subtitle would stand out ghosted behind their rows.
    m_pTitle->setVisible(false);
    m_pTitle0->setVisible(false);
}

void MainUIScene::toMainCallback(eng::MenuItem*) {
    playClick();
    switch (m_nCurItem) {
    case ITEM_NEW_GAME:
        eng::Director::get().replaceScene(SelectScene::createScene());
        break;
    case ITEM_HIGH_SCORES:
        openPage();
        m_pHighScorePanel->setVisible(true);
        break;
    case ITEM_OPTIONS:
        openPage();
        m_pOptionMenu->setVisible(true);
        m_pOptionPanel->setVisible(true);
        showSliders(true);
        break;
    case ITEM_HELP:
        openPage();
        m_pHelpPanel->setVisible(true);
        break;
    case ITEM_EXIT:
        toPopExitDialog();
        break;
    default:
        break;
    }
}

void MainUIScene::toPopExitDialog() {
    // Unlike the pages, the confirmation leaves the background and the title as they are.
    hideCarousel();
    m_pExitFrame->setVisible(true);
    m_pYesItem->setVisible(true);
    m_pNoItem->setVisible(true);
}

void MainUIScene::toTouchBackCall(eng::MenuItem*) {
    m_pBackground->setColor(m_bgColor);
    m_pBackItem->setVisible(false);
    showCarouselControls();
    m_pHighScorePanel->setVisible(false);
    m_pHelpPanel->setVisible(false);
    m_pOptionPanel->setVisible(false);
    m_pOptionMenu->setVisible(false);
    showSliders(false);
    m_pTitle->setVisible(true);
    m_pTitle0->setVisible(true);
    // Option changes reach the settings store only on leaving their page.
    if (m_nCurItem == ITEM_OPTIONS)
        CGlobalData::getSingleton().setOption();
    setMainMenuItem();
    playClick();
}

void MainUIScene::toEnterCallback(eng::MenuItem*) {
    playClick();
    eng::Director::get().end();
}

void MainUIScene::toCancelCallback(eng::MenuItem*) {
    m_pExitFrame->setVisible(false);
    m_pYesItem->setVisible(false);
    m_pNoItem->setVisible(false);
    showCarouselControls();
    setMainMenuItem();
    playClick();
}

void MainUIScene::toRateGame(eng::MenuItem*) {
    JavaMessages::openURL(JavaMessages::COMMENT_URL);
}

void MainUIScene::toMoreGame(eng::MenuItem*) {
    JavaMessages::openURL(JavaMessages::marketURL(promotedPackage()));
}

void MainUIScene::onKeyReleased(eng::KeyCode key) {
    if (MenuParts::isDesktop()) {
        desktopKey(key);
        return;
    }
    if (!MenuParts::isBackKey(key) && key != eng::KeyCode::Return)
        return;
    // On every page the key opens or closes the exit dialog, which lies above them all.
    ExitRecommendLayer* dialog = ExitRecommendLayer::getInstance();
    if (!dialog)
        return;
    if (dialog->isVisible())
        dialog->hide();
    else
        dialog->show();
}

bool MainUIScene::isCarouselShown() const {
    return !m_pBackItem->isVisible() && !m_pYesItem->isVisible();
}

eng::Node* MainUIScene::preferredFocus() const {
    if (m_pBackItem->isVisible())
        return m_pBackItem;
    if (m_pYesItem->isVisible())
        return m_pNoItem;
    return m_vMainItems[static_cast<size_t>(m_nCurItem)];
}

void MainUIScene::desktopKey(eng::KeyCode key) {
    ExitRecommendLayer* dialog = ExitRecommendLayer::getInstance();
    if (MenuParts::isBackKey(key)) {
        // One step back: out of the dialog, the page or the confirmation;
        // on the carousel it asks before leaving, as Exit does.
        if (dialog && dialog->isVisible())
            dialog->hide();
        else if (m_pBackItem->isVisible())
            toTouchBackCall(m_pBackItem);
        else if (m_pYesItem->isVisible())
            toCancelCallback(m_pNoItem);
        else if (dialog && dialog->isReady())
            dialog->show();
        else
            toPopExitDialog();
        return;
    }
    if (!m_pFocus)
        return;
    // On the carousel's row Left and Right turn it; elsewhere they move the highlight.
    eng::Node* focused = m_pFocus->getFocused();
    const bool onRow = !focused || focused == m_pLeftArrow || focused == m_pRightArrow ||
                       focused == m_vMainItems[static_cast<size_t>(m_nCurItem)];
    if (isCarouselShown() && onRow && (key == eng::KeyCode::Left || key == eng::KeyCode::Right)) {
        if (key == eng::KeyCode::Left)
            toLeftCallback(m_pLeftArrow);
        else
            toRightCallback(m_pRightArrow);
        m_pFocus->focus(m_vMainItems[static_cast<size_t>(m_nCurItem)]);
        return;
    }
    m_pFocus->handleKey(key);
}

void MainUIScene::playClick() {
    MenuParts::playClick(*m_pAudio);
}
