#pragma once
// The title screen's nodes as a player sees them: the carousel buttons by
// their pictures, the current one by being the only live one, the sliders by
// their tags, the option boxes, the high-score labels and the icon strip.

#include "bridge/IconRecommendLayer.h"
#include "common/scene_graph.h"
#include "engine/engine.h"
#include "frontend/MainUIScene.h"

#include <vector>

namespace test {

/// The carousel's buttons in MainUIScene::ITEM_ order; null where one is missing.
inline std::vector<eng::MenuItem*> carouselItems(MainUIScene* menu) {
    std::vector<eng::MenuItem*> items;
    for (const char* frame :
         {"%sNewGame.png", "%sHighScores.png", "%sOptions.png", "%sHelps.png", "%sExit.png"})
        items.push_back(findByFrame<eng::MenuItem>(menu, langFrame(frame)));
    return items;
}

/// The current carousel entry: the only button that takes taps; -1 when
/// not exactly one does.
inline int currentItem(MainUIScene* menu) {
    int current = -1;
    const std::vector<eng::MenuItem*> items = carouselItems(menu);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] && items[i]->isEnabled()) {
            if (current >= 0)
                return -1;
            current = static_cast<int>(i);
        }
    }
    return current;
}

/// The Back button of the pages.
inline eng::MenuItem* backItem(MainUIScene* menu) {
    return findByFrame<eng::MenuItem>(menu, langFrame("%sTouchBack.png"));
}

/// The slider tagged `tag` (MainUIScene::SLIDER_MUSIC, ...), or null.
inline eng::Slider* slider(MainUIScene* menu, int tag) {
    return dynamic_cast<eng::Slider*>(menu->getChildByTag(tag));
}

/// The check boxes of the options page, in the order the page makes them.
struct OPTION_BOXES {
    eng::MenuItemToggle* music = nullptr;
    eng::MenuItemToggle* fx = nullptr;
    eng::MenuItemToggle* touch = nullptr;
    eng::MenuItemToggle* gravity = nullptr;
    eng::MenuItemToggle* run = nullptr;
    eng::MenuItemToggle* dbl = nullptr;
    /// The menu that holds them, shown with the page.
    eng::Node* menu = nullptr;
};
inline OPTION_BOXES optionBoxes(MainUIScene* menu) {
    const std::vector<eng::MenuItemToggle*> boxes = findAll<eng::MenuItemToggle>(menu);
    OPTION_BOXES out;
    if (boxes.size() != 6)
        return out;
    out = {boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5], boxes[0]->getParent()};
    return out;
}

/// The help page's picture (the desktop's names the mouse and the keys).
inline eng::Node* helpPanel(MainUIScene* menu) {
    if (eng::Node* panel = findByFrame(menu, langFrame("%sHelp.png")))
        return panel;
    return findByFrame(menu, langFrame("%sHelpDesktop.png"));
}

/// The labels of the high-score page in the order it adds them: the total,
/// then the best scores of missions 1 to 8.
inline std::vector<eng::NumberLabel*> highScoreLabels(MainUIScene* menu) {
    return findAll<eng::NumberLabel>(findByFrame(menu, langFrame("%sHighScore.png")));
}

/// The strip of recommended apps, or null.
inline IconRecommendLayer* iconStrip(MainUIScene* menu) {
    return findKind<IconRecommendLayer>(menu);
}

} // namespace test
