#pragma once
// Pieces every front-end screen builds from: the language prefix, sprites and
// buttons that survive a missing picture, the large number label, the click
// sound, the backdrop the screens share (top bar, background, centred menu,
// Back button) and the column of locked buttons of the two selection screens.

#include "common/MenuKeys.h"
#include "engine/engine.h"

#include <functional>
#include <string>

namespace MenuParts {

/// Played on most button presses: no loop, pitch 1.0, pan 0, gain 1.0.
inline constexpr const char* CLICK_SOUND = "sounds/Click_01.ogg";
/// The front end's background music, looping.
inline constexpr const char* MENU_MUSIC = "sounds/MainUI.ogg";
/// The top bar lies above every page and dialog of a screen.
inline constexpr int Z_BANNER = 80;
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
/// Loads the menu music and the click effect ahead of their first use.
void preloadSounds(eng::Audio& audio);
/// The interface and fighter atlases every menu screen draws from: the main
/// menu and the briefing (which follows a cleared battle) load them
/// (`load`), the other screens keep those loaded, so they stay while any
/// menu is up and leave when the battle starts.
void holdAtlases(eng::AtlasHold& atlases, bool load);

/// A scene whose only child is a new `T` (added with `tag`); an empty scene
/// when the layer's set-up fails, null when the scene cannot be made.
template <class T> eng::Scene* sceneWith(int tag = eng::kNoTag) {
    eng::Scene* scene = eng::Scene::create();
    if (!scene)
        return nullptr;
    if (T* layer = T::create())
        scene->addChild(layer, 0, tag);
    return scene;
}

/// The top bar "Bannerbar.png", hung from the top edge of a screen of `win`
/// and added to `layer` above every page; returned for the caller to keep.
eng::Sprite* addBannerBar(eng::Node& layer, const char* screen, eng::Size win);
/// "MainBG.png" centred on a screen of `win`, added to `layer`.
eng::Sprite* addBackground(eng::Node& layer, const char* screen, eng::Size win);
/// An empty menu whose origin is the centre of a screen of `win`, so item
/// places are relative to the centre.
eng::Menu* makeCentredMenu(eng::Size win);
/// Where a list screen (fighter or mission selection) puts its column of
/// buttons and the lock on each.
struct ListLayout {
    float fFirstRow;   ///< first button's height above the centre, share of the screen height
    float fRowStep;    ///< distance to the next button down, in button heights
    float fLockInset;  ///< lock centre from the button's right end, points
    float fLockHeight; ///< lock centre above the button's bottom, share of its height
};
/// Button `row` (0-based) of a list screen's column: the picture `frame`,
/// `row` as its user data, placed by `layout` on a screen of `win`.
eng::MenuItemSprite* makeListButton(const char* screen, const std::string& frame, int row,
                                    eng::Size win, const ListLayout& layout,
                                    eng::MenuCallback callback);
/// A "Lock.png" sprite added to `button` where `layout` puts it; returned for
/// the caller to show or hide.
eng::Sprite* addLock(eng::Node& button, const char* screen, const ListLayout& layout);
/// The language's "Back.png" button in the lower-left corner, added to `menu`.
eng::MenuItemSprite* addBackButton(eng::Menu& menu, const char* screen, const char* prefix,
                                   eng::Size win, eng::MenuCallback callback);

/// The lower-left and lower-right corner places of a bottom button of size
/// `item` on a screen of `win`, relative to the screen centre.
eng::Vec2 lowerLeft(eng::Size win, eng::Size item);
eng::Vec2 lowerRight(eng::Size win, eng::Size item);

// --- Keys on the desktop ----------------------------------------------------------
/// The keyboard highlight lies under the top bar, above every page.
inline constexpr int Z_FOCUS = Z_BANNER - 1;

using MenuKeys::isBackKey;
using MenuKeys::isDesktop;
/// The keyboard highlight of a menu screen (MenuKeys::addMenuFocus), by
/// default under the top bar and shown at once.
inline eng::MenuFocus* addMenuFocus(eng::Node& layer, std::function<eng::Node*()> preferred,
                                    int z = Z_FOCUS, bool showAtOnce = true) {
    return MenuKeys::addMenuFocus(layer, std::move(preferred), z, showAtOnce);
}

/// A screen's desktop keys: the back keys run `back`, the rest go to
/// `focus` (which may be null). Nothing happens on a touch screen.
void screenKey(eng::KeyCode key, eng::MenuFocus* focus, const std::function<void()>& back);

} // namespace MenuParts
