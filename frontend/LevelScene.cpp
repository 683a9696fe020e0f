/*
 * Builds a column of mission buttons and turns a press into a scene change. init() drives the list
 * helper in a fixed order: begin, one row per mission, the locks, then finish. Rows and locks
 * share one 0-based mission index. The chosen mission reaches the next scene through CGlobalData,
 * not as an argument.
 */
#include "frontend/LevelScene.h"

#include "frontend/MenuParts.h"
#include "frontend/MissionScene.h"
#include "frontend/SelectScene.h"
#include "state/GlobalData.h"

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
    m_vLevelItems.clear();
    eng::Menu* menu = m_list.begin(*this, SCREEN);
    for (int i = 0; i < LEVEL_COUNT; ++i)
        addLevelUI("", menu);
    // Must follow the rows, since it walks the locks that addRow() has collected.
    setLock();
    m_list.finish(
        *this, menu, [this](eng::MenuItem* item) { toPlayerCallback(item); },
        [this] { return m_vLevelItems.front(); });
    return true;
}

void LevelScene::onKeyReleased(eng::KeyCode key) {
    m_list.onKeyReleased(key, [this] { toPlayerCallback(m_list.m_pBackItem); });
}

void LevelScene::addLevelUI(const std::string&, eng::Menu* menu) {
    // The list's size before the push is the new row: with two buttons present, row 2 is built
    // with picture number 03.
    m_vLevelItems.push_back(
        m_list.addRow(*menu, "%sLevel%02d.png", static_cast<int>(m_vLevelItems.size()), LAYOUT,
                      [this](eng::MenuItem* item) { selectLevelCallback(item); }));
}

bool LevelScene::isLevelOpen(unsigned index) {
    const auto unlocked = static_cast<unsigned>(CGlobalData::getSingleton().getCurUnlockLevel());
    // With 2 as the unlocked level, indices 0 to 2 are open, 3 to 6 locked, and 7 open as the
    // endless mission.
    return index <= unlocked || index == ENDLESS_LEVEL;
}

void LevelScene::setLock() {
    for (size_t i = 0; i < m_list.m_vLocks.size(); ++i)
        m_list.m_vLocks[i]->setVisible(!isLevelOpen(static_cast<unsigned>(i)));
}

void LevelScene::selectLevelCallback(eng::MenuItem* sender) {
    const auto i = static_cast<unsigned>(sender->getUserData());
    if (!isLevelOpen(i))
        return; // locked: the press shows, nothing follows
    // Stored before the scene is created, as createScene() takes no mission.
    CGlobalData::getSingleton().setLevelID(i);
    m_list.playClick();
    eng::Director::get().replaceScene(MissionScene::createScene());
}

void LevelScene::toPlayerCallback(eng::MenuItem*) {
    m_list.playClick();
    eng::Director::get().replaceScene(SelectScene::createScene());
}
