#pragma once
// Mission selection for the chosen fighter: eight mission buttons in a
// column, locked while not yet unlocked for that fighter (the eighth, endless
// mission is always open). An open mission opens its briefing; Back returns
// to fighter selection.

#include "engine/engine.h"
#include "frontend/ListScreen.h"

#include <string>
#include <vector>

class LevelScene : public eng::Layer {
public:
    static constexpr int LEVEL_COUNT = 8;
    /// The endless mission's index: open to every fighter.
    static constexpr unsigned ENDLESS_LEVEL = 7;

    /// A new scene whose only child is a new mission selection.
    static eng::Scene* createScene();
    static LevelScene* create();
    bool init() override;
    /// Desktop: the back keys return to fighter selection, the arrows move the highlight.
    void onKeyReleased(eng::KeyCode key) override;

    /// Builds the next mission button and adds it to `menu`; `name` is not shown.
    void addLevelUI(const std::string& name, eng::Menu* menu);
    /// Shows the locks of the missions not open to the selected fighter.
    void setLock();
    /// Mission `index` (0-based) can be started with the selected fighter.
    static bool isLevelOpen(unsigned index);

    void selectLevelCallback(eng::MenuItem* sender);
    void toPlayerCallback(eng::MenuItem* sender);

private:
    LevelScene() = default;
    friend LevelScene* eng::createAutoreleased<LevelScene>();

    CListScreen m_list; // the set-up, the locks and the keys both list screens share
    std::vector<eng::MenuItem*> m_vLevelItems;
};
