/*
 * Tells desktop from touch input, picks out the keys that step back, and builds the keyboard
 * highlight for a layer's buttons on the desktop alone.
 */
#include "common/MenuKeys.h"

bool MenuKeys::isDesktop() {
    return eng::Director::get().getInputKind() == eng::InputKind::Desktop;
}

bool MenuKeys::isBackKey(eng::KeyCode key) {
    return key == eng::KeyCode::Back || key == eng::KeyCode::Backspace || key == eng::KeyCode::Menu;
}

eng::MenuFocus* MenuKeys::addMenuFocus(eng::Node& layer, std::function<eng::Node*()> preferred,
                                       int z, bool showAtOnce) {
    if (!isDesktop())
        return nullptr;
    eng::MenuFocus* focus = eng::MenuFocus::create(FOCUS_FRAME, FOCUS_COLOR);
    if (!focus)
        return nullptr; // the frame's absence is logged; the mouse still works
    // Both settings are made before addChild, so the highlight joins the layer already configured.
    focus->setPreferred(std::move(preferred));
    focus->setShowAtOnce(showAtOnce);
    layer.addChild(focus, z);
    return focus;
}
