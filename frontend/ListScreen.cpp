/*
 * Sets up a list screen in three steps that must run in order. begin() stores the prefix, screen
 * size, audio and screen name; addRow() reads them to build each button with its lock; finish()
 * adds Back and attaches the menu. Key and click handling then rely on the focus and audio those
 * steps stored, while the owner supplies what a press does through callbacks.
 */
#include "frontend/ListScreen.h"

#include <cstdio>
#include <cstring>

eng::Menu* CListScreen::begin(eng::Layer& layer, const char* screen) {
    eng::Director& director = eng::Director::get();
    // Only the pointer is kept, so the text must live as long as this object uses it, as a string
    // literal does.
    m_szScreen = screen;
    m_vLocks.clear();
    m_pAudio = &director.audio();
    MenuParts::preloadSounds(*m_pAudio);
    MenuParts::holdAtlases(m_atlases, false);
    m_winSize = director.getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_nLanguage = static_cast<int>(director.getLanguage());
    std::strcpy(m_szPrefix, MenuParts::languagePrefix());

    eng::Menu* menu = MenuParts::makeCentredMenu(m_winSize);
    MenuParts::addBackground(layer, screen, m_winSize)->setColor(MenuParts::DIM_COLOR);
    m_pBannerBar = MenuParts::addBannerBar(layer, screen, m_winSize);
    return menu;
}

eng::MenuItem* CListScreen::addRow(eng::Menu& menu, const char* format, int row,
                                   const MenuParts::ListLayout& layout, eng::MenuCallback callback,
                                   const std::function<void(eng::MenuItem*)>& decorate) {
    char frame[160];
    // The format must take a string, then an int. Row 0 prints as 01 through "%02d".
    std::snprintf(frame, sizeof frame, format, m_szPrefix, row + 1);
    eng::MenuItem* button =
        MenuParts::makeListButton(m_szScreen, frame, row, m_winSize, layout, std::move(callback));
    if (decorate)
        decorate(button);
    // Appended, not placed by `row`, so lock i belongs to row i only when rows are added in order
    // from 0.
    m_vLocks.push_back(MenuParts::addLock(*button, m_szScreen, layout));
    menu.addItem(button);
    return button;
}

void CListScreen::finish(eng::Layer& layer, eng::Menu* menu, eng::MenuCallback back,
                         std::function<eng::Node*()> first) {
    m_pBackItem =
        MenuParts::addBackButton(*menu, m_szScreen, m_szPrefix, m_winSize, std::move(back));
    layer.addChild(menu);
    // The phone's back key does nothing on these screens; the desktop's steps back.
    m_pFocus = MenuParts::addMenuFocus(layer, std::move(first));
    layer.addKeyListener();
    m_pAudio->playMusic(MenuParts::MENU_MUSIC, true);
}

void CListScreen::onKeyReleased(eng::KeyCode key, const std::function<void()>& back) const {
    MenuParts::screenKey(key, m_pFocus, back);
}

void CListScreen::playClick() const {
    MenuParts::playClick(*m_pAudio);
}
