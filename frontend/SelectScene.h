#pragma once
// Fighter selection: the six fighters as a column of buttons, each with an
// animated preview and a lock while the fighter is not yet unlocked. An
// unlocked fighter opens mission selection; Back returns to the main menu.

#include "engine/engine.h"
#include "frontend/ListScreen.h"

#include <string>
#include <vector>

class SelectScene : public eng::Layer {
public:
    static constexpr int PLANE_COUNT = 6;
    /// Seconds per preview frame.
    static constexpr float PREVIEW_FRAME_TIME = 0.15f;

    /// A new scene whose only child is a new fighter selection.
    static eng::Scene* createScene();
    static SelectScene* create();
    bool init() override;
    /// Desktop: the back keys return to the main menu, the arrows move the highlight.
    void onKeyReleased(eng::KeyCode key) override;

    /// Builds the next fighter button with the preview frames of base name
    /// `name` and adds it to `menu`; `label` is not shown.
    void addPlayerUI(const std::string& name, const std::string& label, eng::Menu* menu);
    /// The preview: frames "<name>_0001.png" onward, forward and back, forever.
    void addAnimationToUI(eng::MenuItem* button, const std::string& name);
    /// Shows the locks of the fighters not yet unlocked.
    void setLock();

    void selectPlayerCallback(eng::MenuItem* sender);
    void toMainCallback(eng::MenuItem* sender);

private:
    SelectScene() = default;
    friend SelectScene* eng::createAutoreleased<SelectScene>();

    CListScreen m_list; // the set-up, the locks and the keys both list screens share
    std::vector<eng::MenuItem*> m_vPlaneItems;
};
