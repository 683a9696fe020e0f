#pragma once
// What the two list screens (fighter and mission selection) hold and do
// alike: the fields of their set-up, the dimmed backdrop with the top bar,
// the column of buttons with a lock on each, the Back button, the keyboard
// highlight and the menu music. Each screen keeps one as a value member and
// adds its own rows and rules.

#include "frontend/MenuParts.h"

#include <functional>
#include <string>
#include <vector>

class CListScreen {
public:
    /// The set-up before the rows, on `layer` (called `screen` in log
    /// lines): the menu sounds, the menu atlases kept, the screen size, the
    /// language prefix, the dimmed background and the top bar. Returns the
    /// centred menu the rows go into.
    eng::Menu* begin(eng::Layer& layer, const char* screen);
    /// The button of row `row`: the picture `format` (its "%s" the language
    /// prefix, its "%02d" the row from 1) placed by `layout`, pressed to
    /// `callback`; `decorate` (if any) adds to it what its lock then covers.
    eng::MenuItem* addRow(eng::Menu& menu, const char* format, int row,
                          const MenuParts::ListLayout& layout, eng::MenuCallback callback,
                          const std::function<void(eng::MenuItem*)>& decorate = {});
    /// The set-up after the rows: the Back button (pressed to `back`), the
    /// menu added to `layer`, the keyboard highlight first on what `first`
    /// names, the key listener and the menu music.
    void finish(eng::Layer& layer, eng::Menu* menu, eng::MenuCallback back,
                std::function<eng::Node*()> first);
    /// Desktop keys: the back keys press Back, the others move the highlight.
    void onKeyReleased(eng::KeyCode key, const std::function<void()>& back) const;
    /// The click effect.
    void playClick() const;

    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    int m_nLanguage = 0;
    char m_szPrefix[128] = {};
    eng::Sprite* m_pBannerBar = nullptr;
    eng::MenuItem* m_pBackItem = nullptr;
    std::vector<eng::Sprite*> m_vLocks; ///< one a row, in row order
    eng::Audio* m_pAudio = nullptr;
    eng::MenuFocus* m_pFocus = nullptr; ///< desktop only
    eng::AtlasHold m_atlases;           ///< held while the screen lives

private:
    const char* m_szScreen = "";
};
