/*
 * Builds a column of mission buttons, each with a lock picture, and replaces the scene when a
 * press is accepted. init() fills two parallel vectors, buttons and locks, in which a position is
 * also the mission index. One open test drives both the lock pictures and the press handler, but
 * the pictures change only when setLock() runs, while a press tests the current progress.
 */
#include "frontend/LevelScene.h"

#include "frontend/MenuParts.h"
#include "frontend/MissionScene.h"
#include "frontend/SelectScene.h"
#include "state/GlobalData.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* SCREEN = "mission selection";
/// The mission buttons nearly touch; each lock sits near its button's right
/// end, half way up.
constexpr MenuParts::ListLayout LAYOUT{0.3f, 1.01f, 9, 0.5f};

} // namespace

eng::Scene* LevelScene::createScene() {
    return MenuParts::sceneWith<LevelScene>();
}

LevelScene* LevelScene::create() {
    return eng::createAutoreleased<LevelScene>();
}

bool LevelScene::init() {
    if (!eng::Layer::init())
        return false;
    eng::Director& director = eng::Director::get();
    // addLevelUI() takes its index from the size of this vector, so it must start empty for the
    // first button to be mission 0.
    m_vLevelItems.clear();
    m_vLocks.clear();
    m_pAudio = &director.audio();
    MenuParts::preloadSounds(*m_pAudio);
    MenuParts::holdAtlases(m_atlases, false);
    m_winSize = director.getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_nLanguage = static_cast<int>(director.getLanguage());
    // Must come before the buttons are made, since their frame names start with this prefix.
    std::strcpy(m_szPrefix, MenuParts::languagePrefix());

    eng::Menu* menu = MenuParts::makeCentredMenu(m_winSize);
    MenuParts::addBackground(*this, SCREEN, m_winSize)->setColor(MenuParts::DIM_COLOR);
    m_pBannerBar = MenuParts::addBannerBar(*this, SCREEN, m_winSize);

    for (int i = 0; i < LEVEL_COUNT; ++i)
        addLevelUI("", menu);
    // Runs after the loop because it walks the locks that the loop creates.
    setLock();

    m_pBackItem = MenuParts::addBackButton(*menu, SCREEN, m_szPrefix, m_winSize,
                                           [this](eng::MenuItem* item) { toPlayerCallback(item); });
    addChild(menu);

    // The phone's back key does nothing on this screen; the desktop's steps back.
    m_pFocus = MenuParts::addMenuFocus(*this, [this] { return m_vLevelItems.front(); });
    addKeyListener();
    m_pAudio->playMusic(MenuParts::MENU_MUSIC, true);
    return true;
}

void LevelScene::onKeyReleased(eng::KeyCode key) {
    MenuParts::screenKey(key, m_pFocus, [this] { toPlayerCallback(m_pBackItem); });
}

void LevelScene::addLevelUI(const std::string&, eng::Menu* menu) {
    const int i = static_cast<int>(m_vLevelItems.size());
    char frame[160];
    // Indices count from 0 but picture names from 1: index 0 gives the prefix plus Level01.png,
    // index 7 Level08.png.
    std::snprintf(frame, sizeof frame, "%sLevel%02d.png", m_szPrefix, i + 1);
    eng::MenuItem* button =
        MenuParts::makeListButton(SCREEN, frame, i, m_winSize, LAYOUT,
                                  [this](eng::MenuItem* item) { selectLevelCallback(item); });
    m_vLevelItems.push_back(button);
    m_vLocks.push_back(MenuParts::addLock(*button, SCREEN, LAYOUT));
    menu->addItem(button);
}

bool LevelScene::isLevelOpen(unsigned index) {
    const auto unlocked = static_cast<unsigned>(CGlobalData::getSingleton().getCurUnlockLevel());
    // With an unlock level of 2, indices 0 to 2 pass the first test and 7 the second; 3 to 6 stay
    // locked.
    return index <= unlocked || index == ENDLESS_LEVEL;
}

void LevelScene::setLock() {
    for (size_t i = 0; i < m_vLocks.size(); ++i)
        m_vLocks[i]->setVisible(!isLevelOpen(static_cast<unsigned>(i)));
}

void LevelScene::selectLevelCallback(eng::MenuItem* sender) {
    const auto i = static_cast<unsigned>(sender->getUserData());
    if (!isLevelOpen(i))
        return; // locked: the press shows, nothing follows
    // Stored before createScene() runs, so the choice is already in place while the next scene is
    // built.
    CGlobalData::getSingleton().setLevelID(i);
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(MissionScene::createScene());
}

void LevelScene::toPlayerCallback(eng::MenuItem*) {
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(SelectScene::createScene());
}
