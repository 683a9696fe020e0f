#include "frontend/SelectScene.h"

#include "frontend/LevelScene.h"
#include "frontend/MainUIScene.h"
#include "frontend/MenuParts.h"
#include "state/GlobalData.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* SCREEN = "fighter selection";
constexpr int Z_BANNER = 80;
/// Frame series are numbered from 1 and hold at most 32 pictures.
constexpr int MAX_PREVIEW_FRAMES = 32;
constexpr eng::Size PREVIEW_SIZE{311, 221};
constexpr float PREVIEW_X = 75;
/// The first button sits this share of the screen height above the centre,
/// and each next one 1.1 button heights lower.
constexpr float FIRST_ROW = 0.3f;
constexpr float ROW_STEP = 1.1f;
/// The lock sits near the button's right end, a quarter up.
constexpr float LOCK_INSET = 13;

} // namespace

eng::Scene* SelectScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene)
        return nullptr;
    if (SelectScene* layer = SelectScene::create())
        scene->addChild(layer);
    return scene;
}

SelectScene* SelectScene::create() {
    auto* layer = new SelectScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SelectScene::init() {
    if (!eng::Layer::init())
        return false;
    eng::Director& director = eng::Director::get();
    m_vPlaneItems.clear();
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

    for (int i = 0; i < PLANE_COUNT; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d", "PC_Plane", i + 1);
        addPlayerUI(name, "", menu);
    }
    setLock();

    m_pBackItem = MenuParts::makeButton(SCREEN, MenuParts::langFrame(m_szPrefix, "%sBack.png"),
                                        [this](eng::MenuItem* item) { toMainCallback(item); });
    m_pBackItem->setPosition(MenuParts::lowerLeft(m_winSize, m_pBackItem->getContentSize()));
    menu->addItem(m_pBackItem);
    addChild(menu);

    // No key listener: the back key does nothing on this screen.
    m_pAudio->playMusic(MenuParts::MENU_MUSIC, true);
    return true;
}

void SelectScene::addPlayerUI(const std::string& name, const std::string&, eng::Menu* menu) {
    const int i = static_cast<int>(m_vPlaneItems.size());
    char frame[160];
    std::snprintf(frame, sizeof frame, "%sPlane%02d.png", m_szPrefix, i + 1);
    eng::MenuItem* button = MenuParts::makeButton(
        SCREEN, frame, [this](eng::MenuItem* item) { selectPlayerCallback(item); });
    const eng::Size size = button->getContentSize();
    button->setPosition(0, FIRST_ROW * m_winSize.height - ROW_STEP * size.height * i);
    button->setUserData(i);
    m_vPlaneItems.push_back(button);

    addAnimationToUI(button, name);

    eng::Sprite* lock = MenuParts::makeSprite(SCREEN, "Lock.png");
    lock->setPosition(size.width - LOCK_INSET, size.height / 4);
    button->addChild(lock);
    m_vLocks.push_back(lock);
    menu->addItem(button);
}

void SelectScene::addAnimationToUI(eng::MenuItem* button, const std::string& name) {
    std::vector<eng::SpriteFrame*> frames;
    char frame[64];
    for (int k = 1; k <= MAX_PREVIEW_FRAMES; ++k) {
        std::snprintf(frame, sizeof frame, "%s_%04d.png", name.c_str(), k);
        eng::SpriteFrame* found = m_pFrameCache->getFrame(frame);
        if (!found)
            break;
        frames.push_back(found);
    }
    eng::Sprite* preview = eng::Sprite::create();
    preview->setContentSize(PREVIEW_SIZE);
    preview->setAnchorPoint({0.5f, 0.5f});
    preview->setPosition(PREVIEW_X, button->getContentSize().height / 2);
    button->addChild(preview);
    if (frames.empty()) {
        eng::log("%s: no preview frames for %s", SCREEN, name.c_str());
        return;
    }
    eng::Animation* animation = eng::Animation::create(frames, PREVIEW_FRAME_TIME);
    animation->setRestoreOriginalFrame(true);
    eng::Action* forward = eng::Animate::create(animation);
    preview->runAction(
        eng::RepeatForever::create(eng::Sequence::create({forward, forward->reverse()})));
}

void SelectScene::setLock() {
    const unsigned unlocked = static_cast<unsigned>(CGlobalData::getSingleton().getUnlockPlane());
    for (size_t i = 0; i < m_vLocks.size(); ++i)
        m_vLocks[i]->setVisible(i > unlocked);
}

void SelectScene::selectPlayerCallback(eng::MenuItem* sender) {
    CGlobalData& global = CGlobalData::getSingleton();
    const auto i = static_cast<unsigned>(sender->getUserData());
    if (i > static_cast<unsigned>(global.getUnlockPlane()))
        return; // locked: the press shows, nothing follows
    global.setSelectedPlayerID(i);
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(LevelScene::createScene());
}

void SelectScene::toMainCallback(eng::MenuItem*) {
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(MainUIScene::createScene());
}
