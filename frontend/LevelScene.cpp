#include "frontend/LevelScene.h"

#include "frontend/MenuParts.h"
#include "frontend/MissionScene.h"
#include "frontend/SelectScene.h"
#include "state/GlobalData.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* SCREEN = "mission selection";
constexpr int Z_BANNER = 80;
/// The first button sits this share of the screen height above the centre,
/// and each next one 1.01 button heights lower.
constexpr float FIRST_ROW = 0.3f;
constexpr float ROW_STEP = 1.01f;
/// The lock sits near the button's right end, half way up.
constexpr float LOCK_INSET = 9;

} // namespace

eng::Scene* LevelScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene)
        return nullptr;
    if (LevelScene* layer = LevelScene::create())
        scene->addChild(layer);
    return scene;
}

LevelScene* LevelScene::create() {
    auto* layer = new LevelScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LevelScene::init() {
    if (!eng::Layer::init())
        return false;
    eng::Director& director = eng::Director::get();
    m_vLevelItems.clear();
    m_vLocks.clear();
    m_pAudio = &director.audio();
    m_pAudio->preloadMusic(MenuParts::MENU_MUSIC);
    m_pAudio->preloadEffect(MenuParts::CLICK_SOUND);
    m_winSize = director.getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_nLanguage = static_cast<int>(director.getLanguage());
    std::strcpy(m_szPrefix, MenuParts::languagePrefix());

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(m_winSize.width / 2, m_winSize.height / 2);

    eng::Sprite* background = MenuParts::makeSprite(SCREEN, "MainBG.png");
    background->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    background->setColor(MenuParts::DIM_COLOR);
    addChild(background);

    m_pBannerBar = MenuParts::makeSprite(SCREEN, "Bannerbar.png");
    m_pBannerBar->setPosition(m_winSize.width / 2,
                              m_winSize.height - m_pBannerBar->getContentSize().height / 2);
    addChild(m_pBannerBar, Z_BANNER);

    for (int i = 0; i < LEVEL_COUNT; ++i)
        addLevelUI("", menu);
    setLock();

    m_pBackItem = MenuParts::makeButton(SCREEN, MenuParts::langFrame(m_szPrefix, "%sBack.png"),
                                        [this](eng::MenuItem* item) { toPlayerCallback(item); });
    m_pBackItem->setPosition(MenuParts::lowerLeft(m_winSize, m_pBackItem->getContentSize()));
    menu->addItem(m_pBackItem);
    addChild(menu);

    // No key listener: the back key does nothing on this screen.
    m_pAudio->playMusic(MenuParts::MENU_MUSIC, true);
    return true;
}

void LevelScene::addLevelUI(const std::string&, eng::Menu* menu) {
    const int i = static_cast<int>(m_vLevelItems.size());
    char frame[160];
    std::snprintf(frame, sizeof frame, "%sLevel%02d.png", m_szPrefix, i + 1);
    eng::MenuItem* button = MenuParts::makeButton(
        SCREEN, frame, [this](eng::MenuItem* item) { selectLevelCallback(item); });
    const eng::Size size = button->getContentSize();
    button->setPosition(0, FIRST_ROW * m_winSize.height - ROW_STEP * size.height * i);
    button->setUserData(i);
    m_vLevelItems.push_back(button);

    eng::Sprite* lock = MenuParts::makeSprite(SCREEN, "Lock.png");
    lock->setPosition(size.width - LOCK_INSET, size.height / 2);
    button->addChild(lock);
    m_vLocks.push_back(lock);
    menu->addItem(button);
}

bool LevelScene::isLevelOpen(unsigned index) {
    const auto unlocked = static_cast<unsigned>(CGlobalData::getSingleton().getCurUnlockLevel());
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
    CGlobalData::getSingleton().setLevelID(i);
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(MissionScene::createScene());
}

void LevelScene::toPlayerCallback(eng::MenuItem*) {
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(SelectScene::createScene());
}
