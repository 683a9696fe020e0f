#pragma once
// The desktop's keys on a screen's buttons, for the menus and the battle's
// panels alike: which keys step back, and the keyboard highlight that the
// arrows move over the buttons.

#include "engine/engine.h"

#include <functional>

namespace MenuKeys {

/// The small solid picture the highlight is drawn with, and its colour.
inline constexpr const char* FOCUS_FRAME = "FocusBar.png";
inline constexpr eng::Color3 FOCUS_COLOR{255, 214, 64};

/// True where the desktop's keys hold: Escape and Backspace step back one
/// screen, the arrows move through the menus, Return and Space press.
bool isDesktop();
/// Whether `key` is one of the back keys (Escape, Backspace, the menu key).
bool isBackKey(eng::KeyCode key);
/// On the desktop, the keyboard highlight over the buttons of `layer`
/// (added at `z`), first shown on what `preferred` names, at once when the
/// player arrives with the keys and `showAtOnce`; null on a touch screen or
/// when its picture is missing.
eng::MenuFocus* addMenuFocus(eng::Node& layer, std::function<eng::Node*()> preferred, int z,
                             bool showAtOnce);

} // namespace MenuKeys
