#include "frontend/MenuParts.h"

#include <cstdio>

namespace {

constexpr const char* NUMBER_FONT = "font/Number_32.png";
constexpr int NUMBER_GLYPH_W = 15, NUMBER_GLYPH_H = 19;
// In ASCII '/' comes just before '0', so counting glyphs from 0 the digit '0' is glyph 1 and '7'
// is glyph 8.
constexpr char FIRST_GLYPH = '/';
/// A bottom button's centre sits this share of its size in from each edge.
constexpr float CORNER_MARGIN = 0.6f;

} // namespace

// Returns a string literal, so the pointer stays valid for the whole run and must not be freed.
const char* MenuParts::languagePrefix() {
    return eng::Director::get().getLanguage() == eng::Language::Chinese ? "CN_" : "EN_";
}

std::string MenuParts::langFrame(const char* prefix, const char* format) {
    // The format is handed to snprintf as it stands, so it may hold no conversion but the one %s.
    // "%sBack.png" with "EN_" gives "EN_Back.png"; a result over 159 characters is cut there.
    char name[160];
    std::snprintf(name, sizeof name, format, prefix);
    return name;
}

eng::Sprite* MenuParts::makeSprite(const char* screen, const std::string& frame) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame))
        return sprite;
    eng::logOnce("%s: missing picture %s", screen, frame.c_str());
    return eng::Sprite::create();
}

eng::MenuItemSprite* MenuParts::makeButton(const char* screen, const std::string& frame,
                                           eng::MenuCallback callback) {
    if (eng::MenuItemSprite* item = eng::MenuItemImage::create(frame, frame, frame, callback))
        return item;
    eng::logOnce("%s: missing button picture %s", screen, frame.c_str());
    return eng::MenuItemSprite::create(eng::Sprite::create(), nullptr, nullptr,
                                       std::move(callback));
}

eng::NumberLabel* MenuParts::makeNumberLabel(const std::string& text) {
    if (eng::NumberLabel* label = eng::NumberLabel::create(text, NUMBER_FONT, NUMBER_GLYPH_W,
                                                           NUMBER_GLYPH_H, FIRST_GLYPH))
        return label;
    // Made with new, so it must be put in the autorelease pool here; the caller has no release to
    // do.
    auto* label = new eng::NumberLabel();
    label->setString(text);
    label->setVisible(false);
    label->autorelease();
    return label;
}

void MenuParts::playClick(eng::Audio& audio) {
    audio.playEffect(CLICK_SOUND, false, 1.0f, 0.0f, 1.0f);
}

void MenuParts::preloadSounds(eng::Audio& audio) {
    audio.preloadMusic(MENU_MUSIC);
    audio.preloadEffect(CLICK_SOUND);
}

void MenuParts::holdAtlases(eng::AtlasHold& atlases, bool load) {
    for (const char* atlas :
         {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist", "player/Player.plist"}) {
        if (load)
            atlases.add(atlas);
        else
            atlases.keepLoaded(atlas);
    }
}

eng::Sprite* MenuParts::addBannerBar(eng::Node& layer, const char* screen, eng::Size win) {
    eng::Sprite* bar = makeSprite(screen, "Bannerbar.png");
    // Half the bar's height below the top edge: on an 800-high screen a 60-high bar is centred at
    // 770.
    bar->setPosition(win.width / 2, win.height - bar->getContentSize().height / 2);
    layer.addChild(bar, Z_BANNER);
    return bar;
}

eng::Sprite* MenuParts::addBackground(eng::Node& layer, const char* screen, eng::Size win) {
    eng::Sprite* background = makeSprite(screen, "MainBG.png");
    background->setPosition(win.width / 2, win.height / 2);
    layer.addChild(background);
    return background;
}

eng::Menu* MenuParts::makeCentredMenu(eng::Size win) {
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(win.width / 2, win.height / 2);
    return menu;
}

eng::MenuItemSprite* MenuParts::makeListButton(const char* screen, const std::string& frame,
                                               int row, eng::Size win, const ListLayout& layout,
                                               eng::MenuCallback callback) {
    eng::MenuItemSprite* button = makeButton(screen, frame, std::move(callback));
    // The step is measured in this button's own height, so rows are even only when the pictures
    // are equally high. With fFirstRow 0.3, fRowStep 1.2, a height of 800 and 50-high buttons, row
    // 0 lies at 240 and row 2 at 120.
    button->setPosition(0, layout.fFirstRow * win.height -
                               layout.fRowStep * button->getContentSize().height * row);
    button->setUserData(row);
    return button;
}

eng::Sprite* MenuParts::addLock(eng::Node& button, const char* screen, const ListLayout& layout) {
    const eng::Size size = button.getContentSize();
    eng::Sprite* lock = makeSprite(screen, "Lock.png");
    // As a child of the button, the lock is placed from the button's lower-left corner and moves
    // with it.
    lock->setPosition(size.width - layout.fLockInset, size.height * layout.fLockHeight);
    button.addChild(lock);
    return lock;
}

eng::MenuItemSprite* MenuParts::addBackButton(eng::Menu& menu, const char* screen,
                                              const char* prefix, eng::Size win,
                                              eng::MenuCallback callback) {
    eng::MenuItemSprite* back =
        makeButton(screen, langFrame(prefix, "%sBack.png"), std::move(callback));
    back->setPosition(lowerLeft(win, back->getContentSize()));
    menu.addItem(back);
    return back;
}

// A 100 x 50 item on a 480 x 800 screen goes to (-180, -370), which leaves a tenth of its size, 10
// and 5 units, free at the edges.
eng::Vec2 MenuParts::lowerLeft(eng::Size win, eng::Size item) {
    return {-win.width / 2 + CORNER_MARGIN * item.width,
            CORNER_MARGIN * item.height - win.height / 2};
}

eng::Vec2 MenuParts::lowerRight(eng::Size win, eng::Size item) {
    return {win.width / 2 - CORNER_MARGIN * item.width,
            CORNER_MARGIN * item.height - win.height / 2};
}

void MenuParts::screenKey(eng::KeyCode key, eng::MenuFocus* focus,
                          const std::function<void()>& back) {
    // This comes before the back test too, so on a touch screen the caller has to answer the back
    // key itself.
    if (!isDesktop())
        return;
    // Back keys never reach the highlight. The function in back must not be empty, since calling
    // an empty std::function throws.
    if (isBackKey(key))
        back();
    else if (focus)
        focus->handleKey(key);
}
