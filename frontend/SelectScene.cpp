/*
 * Builds the fighter list on top of CListScreen and turns a press into the selected fighter. init
 * opens the list, adds a row for each fighter, sets the locks and then finishes the list. setLock
 * and selectPlayerCallback compare the same zero-based index with the unlocked one, so the two
 * tests must change together.
 */
#include "frontend/SelectScene.h"

#include "frontend/LevelScene.h"
#include "frontend/MainUIScene.h"
#include "frontend/MenuParts.h"
#include "state/GlobalData.h"

#include <cstdio>

namespace {

constexpr const char* SCREEN = "fighter selection";
/// Frame series are numbered from 1 and hold at most 32 pictures.
constexpr int MAX_PREVIEW_FRAMES = 32;
constexpr eng::Size PREVIEW_SIZE{311, 221};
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
    m_vPlaneItems.clear();
    eng::Menu* menu = m_list.begin(*this, SCREEN);
    for (int i = 0; i < PLANE_COUNT; ++i) {
        char name[32];
        // Picture names count from 1, indices from 0: i = 0 gives "PC_Plane01".
        std::snprintf(name, sizeof name, "%s%02d", "PC_Plane", i + 1);
        addPlayerUI(name, "", menu);
    }
    // Runs after the loop because it walks the locks that the rows have added.
    setLock();
    m_list.finish(
        *this, menu, [this](eng::MenuItem* item) { toMainCallback(item); },
        [this] { return m_vPlaneItems.front(); });
    return true;
}

void SelectScene::onKeyReleased(eng::KeyCode key) {
    m_list.onKeyReleased(key, [this] { toMainCallback(m_list.m_pBackItem); });
}

void SelectScene::addPlayerUI(const std::string& name, const std::string&, eng::Menu* menu) {
    // The lock goes on after the preview so that it is drawn over it.
    m_vPlaneItems.push_back(m_list.addRow(
        *menu, "%sPlane%02d.png", static_cast<int>(m_vPlaneItems.size()), LAYOUT,
        [this](eng::MenuItem* item) { selectPlayerCallback(item); },
        [this, &name](eng::MenuItem* button) { addAnimationToUI(button, name); }));
}

void SelectScene::addAnimationToUI(eng::MenuItem* button, const std::string& name) {
    std::vector<eng::SpriteFrame*> frames;
    char frame[64];
    // The series ends at the first missing number, so a gap hides the frames after it.
    for (int k = 1; k <= MAX_PREVIEW_FRAMES; ++k) {
        std::snprintf(frame, sizeof frame, "%s_%04d.png", name.c_str(), k);
        eng::SpriteFrame* found = m_list.m_pFrameCache->getFrame(frame);
        if (!found)
            break;
        frames.push_back(found);
    }
    eng::Sprite* preview = eng::Sprite::create();
    preview->setContentSize(PREVIEW_SIZE);
    preview->setAnchorPoint({0.5f, 0.5f});
    preview->setPosition(PREVIEW_X, button->getContentSize().height / 2);
    button->addChild(preview);
    // The empty preview stays on the button and the fighter can still be chosen; only the
    // animation is left out.
    if (frames.empty()) {
        eng::log("%s: no preview frames for %s", SCREEN, name.c_str());
        return;
    }
    eng::Animation* animation = eng::Animation::create(frames, PREVIEW_FRAME_TIME);
    animation->setRestoreOriginalFrame(true);
    eng::Action* forward = eng::Animate::create(animation);
    // Three frames play as 1, 2, 3, 3, 2, 1, so the turning points show for two frame times.
    preview->runAction(
        eng::RepeatForever::create(eng::Sequence::create({forward, forward->reverse()})));
}

void SelectScene::setLock() {
    // The value is the highest unlocked index, not a count: 2 leaves fighters 0, 1 and 2 open and
    // shows the locks of 3, 4 and 5.
    const unsigned unlocked = static_cast<unsigned>(CGlobalData::getSingleton().getUnlockPlane());
    for (size_t i = 0; i < m_list.m_vLocks.size(); ++i)
        m_list.m_vLocks[i]->setVisible(i > unlocked);
}

void SelectScene::selectPlayerCallback(eng::MenuItem* sender) {
    CGlobalData& global = CGlobalData::getSingleton();
    const auto i = static_cast<unsigned>(sender->getUserData());
    if (i > static_cast<unsigned>(global.getUnlockPlane()))
        return; // locked: the press shows, nothing follows
    // Stored before the next scene is created, so the choice is already in place when that scene
    // is built.
    global.setSelectedPlayerID(i);
    m_list.playClick();
    eng::Director::get().replaceScene(LevelScene::createScene());
}

void SelectScene::toMainCallback(eng::MenuItem*) {
    m_list.playClick();
    eng::Director::get().replaceScene(MainUIScene::createScene());
}
