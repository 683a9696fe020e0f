/*
 * Builds the column of fighter buttons and turns a press into a stored choice and a scene change.
 * init() fills the members the helpers rely on, calls addPlayerUI() once per fighter, and then
 * lets setLock() decide which locks show. One zero-based index ties together a fighter's button,
 * its lock and the player ID that is stored. setLock() and selectPlayerCallback() compare that
 * index with the same unlock value, so what is shown and what is accepted must change together.
 */
#include "frontend/SelectScene.h"

#include "frontend/LevelScene.h"
#include "frontend/MainUIScene.h"
#include "frontend/MenuParts.h"
#include "state/GlobalData.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* SCREEN = "fighter selection";
/// Frame series are numbered from 1 and hold at most 32 pictures.
constexpr int MAX_PREVIEW_FRAMES = 32;
constexpr eng::Size PREVIEW_SIZE{311, 221};
// The preview's centre, measured from the button's left edge; vertically it sits at half the
// button's height.
constexpr float PREVIEW_X = 75;
/// The fighter buttons stand a tenth of a button apart; each lock sits near
/// its button's right end, a quarter up.
constexpr MenuParts::ListLayout LAYOUT{0.3f, 1.1f, 13, 0.25f};

} // namespace

eng::Scene* SelectScene::createScene() {
    return MenuParts::sceneWith<SelectScene>();
}

SelectScene* SelectScene::create() {
    return eng::createAutoreleased<SelectScene>();
}

bool SelectScene::init() {
    if (!eng::Layer::init())
        return false;
    eng::Director& director = eng::Director::get();
    // addPlayerUI() numbers a new button by the size of this list, so the list has to be empty
    // before the first call.
    m_vPlaneItems.clear();
    m_vLocks.clear();
    m_pAudio = &director.audio();
    MenuParts::preloadSounds(*m_pAudio);
    MenuParts::holdAtlases(m_atlases, false);
    m_winSize = director.getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_nLanguage = static_cast<int>(director.getLanguage());
    std::strcpy(m_szPrefix, MenuParts::languagePrefix());

    eng::Menu* menu = MenuParts::makeCentredMenu(m_winSize);
    MenuParts::addBackground(*this, SCREEN, m_winSize)->setColor(MenuParts::DIM_COLOR);
    m_pBannerBar = MenuParts::addBannerBar(*this, SCREEN, m_winSize);

    for (int i = 0; i < PLANE_COUNT; ++i) {
        char name[32];
        // Picture names count from 1 while indices count from 0, so i = 0 asks for "PC_Plane01".
        std::snprintf(name, sizeof name, "%s%02d", "PC_Plane", i + 1);
        addPlayerUI(name, "", menu);
    }
    // Comes after the loop because setLock() walks m_vLocks; any earlier and it would miss the
    // fighters not yet added.
    setLock();

    // Kept as a member because onKeyReleased() passes it to toMainCallback(), giving key and
    // button the same path.
    m_pBackItem = MenuParts::addBackButton(*menu, SCREEN, m_szPrefix, m_winSize,
                                           [this](eng::MenuItem* item) { toMainCallback(item); });
    addChild(menu);

    // The phone's back key does nothing on this screen; the desktop's steps back.
    m_pFocus = MenuParts::addMenuFocus(*this, [this] { return m_vPlaneItems.front(); });
    addKeyListener();
    m_pAudio->playMusic(MenuParts::MENU_MUSIC, true);
    return true;
}

void SelectScene::onKeyReleased(eng::KeyCode key) {
    MenuParts::screenKey(key, m_pFocus, [this] { toMainCallback(m_pBackItem); });
}

void SelectScene::addPlayerUI(const std::string& name, const std::string&, eng::Menu* menu) {
    const int i = static_cast<int>(m_vPlaneItems.size());
    // Room for the longest case: 127 characters of prefix, 11 of "Plane01.png" and the terminator
    // make 139.
    char frame[160];
    std::snprintf(frame, sizeof frame, "%sPlane%02d.png", m_szPrefix, i + 1);
    eng::MenuItem* button =
        MenuParts::makeListButton(SCREEN, frame, i, m_winSize, LAYOUT,
                                  [this](eng::MenuItem* item) { selectPlayerCallback(item); });
    m_vPlaneItems.push_back(button);

    // The lock goes on after the preview so that it is drawn over it.
    addAnimationToUI(button, name);
    // Pushed once per button, which keeps lock i belonging to button i.
    m_vLocks.push_back(MenuParts::addLock(*button, SCREEN, LAYOUT));
    menu->addItem(button);
}

void SelectScene::addAnimationToUI(eng::MenuItem* button, const std::string& name) {
    std::vector<eng::SpriteFrame*> frames;
    char frame[64];
    // The first missing number ends the series: with 0001 to 0008 present and 0009 absent, eight
    // frames are used and later ones are not looked for.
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
    // The empty preview stays on the button and the caller carries on, so a fighter without frames
    // can still be selected.
    if (frames.empty()) {
        eng::log("%s: no preview frames for %s", SCREEN, name.c_str());
        return;
    }
    eng::Animation* animation = eng::Animation::create(frames, PREVIEW_FRAME_TIME);
    animation->setRestoreOriginalFrame(true);
    // Eight frames at 0.15 s take 1.2 s forward and 1.2 s back, so the loop repeats every 2.4 s.
    eng::Action* forward = eng::Animate::create(animation);
    preview->runAction(
        eng::RepeatForever::create(eng::Sequence::create({forward, forward->reverse()})));
}

void SelectScene::setLock() {
    // This is the highest open index, not a count: a value of 2 hides locks 0, 1 and 2 and shows
    // 3, 4 and 5.
    const unsigned unlocked = static_cast<unsigned>(CGlobalData::getSingleton().getUnlockPlane());
    for (size_t i = 0; i < m_vLocks.size(); ++i)
        m_vLocks[i]->setVisible(i > unlocked);
}

void SelectScene::selectPlayerCallback(eng::MenuItem* sender) {
    CGlobalData& global = CGlobalData::getSingleton();
    const auto i = static_cast<unsigned>(sender->getUserData());
    if (i > static_cast<unsigned>(global.getUnlockPlane()))
        return; // locked: the press shows, nothing follows
    // Stored before the next scene is created, so the choice is already in place while mission
    // selection is being built.
    global.setSelectedPlayerID(i);
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(LevelScene::createScene());
}

void SelectScene::toMainCallback(eng::MenuItem*) {
    MenuParts::playClick(*m_pAudio);
    eng::Director::get().replaceScene(MainUIScene::createScene());
}
