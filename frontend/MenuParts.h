#pragma once
// Pieces every front-end screen builds from: the language prefix, sprites and
// buttons that survive a missing picture, the large number label and the
// click sound.

#include "engine/engine.h"

#include <string>

namespace MenuParts {

/// Played on most button presses: no loop, pitch 1.0, pan 0, gain 1.0.
inline constexpr const char* CLICK_SOUND = "sounds/Click_01.ogg";
/// The front end's background music, looping.
inline constexpr const char* MENU_MUSIC = "sounds/MainUI.ogg";
/// Colour of the background behind the pages and the later screens.
inline constexpr eng::Color3 DIM_COLOR{51, 51, 51};

/// "CN_" when the device language is Chinese, "EN_" for every other one.
const char* languagePrefix();
/// `format` with its one "%s" replaced by `prefix`.
std::string langFrame(const char* prefix, const char* format);

/// A sprite of `frame`; when the frame is missing, an empty sprite and one
/// log line naming `screen`, so a damaged atlas leaves a gap instead of a crash.
eng::Sprite* makeSprite(const char* screen, const std::string& frame);
/// A button whose normal, pressed and disabled looks are all `frame`; an
/// empty (untappable) button and one log line when the frame is missing.
eng::MenuItemSprite* makeButton(const char* screen, const std::string& frame,
                                eng::MenuCallback callback);
/// A label of "font/Number_32.png" (glyphs 15 x 19 from "/"); hidden when the
/// font cannot be loaded, still keeping its text.
eng::NumberLabel* makeNumberLabel(const std::string& text);

/// The click effect.
void playClick(eng::Audio& audio);

/// The lower-left and lower-right corner places of a bottom button of size
/// `item` on a screen of `win`, relative to the screen centre.
eng::Vec2 lowerLeft(eng::Size win, eng::Size item);
eng::Vec2 lowerRight(eng::Size win, eng::Size item);

} // namespace MenuParts
