#include "frontend/MenuParts.h"

#include <cstdio>

namespace {

constexpr const char* NUMBER_FONT = "font/Number_32.png";
constexpr int NUMBER_GLYPH_W = 15, NUMBER_GLYPH_H = 19;
constexpr char FIRST_GLYPH = '/';
/// A bottom button's centre sits this share of its size in from each edge.
constexpr float CORNER_MARGIN = 0.6f;

} // namespace

const char* MenuParts::languagePrefix() {
    return eng::Director::get().getLanguage() == eng::Language::Chinese ? "CN_" : "EN_";
}

std::string MenuParts::langFrame(const char* prefix, const char* format) {
    char name[160];
    std::snprintf(name, sizeof name, format, prefix);
    return name;
}

eng::Sprite* MenuParts::makeSprite(const char* screen, const std::string& frame) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame))
        return sprite;
    eng::log("%s: missing picture %s", screen, frame.c_str());
    return eng::Sprite::create();
}

eng::MenuItemSprite* MenuParts::makeButton(const char* screen, const std::string& frame,
                                           eng::MenuCallback callback) {
    if (eng::MenuItemSprite* item = eng::MenuItemImage::create(frame, frame, frame, callback))
        return item;
    eng::log("%s: missing button picture %s", screen, frame.c_str());
    return eng::MenuItemSprite::create(eng::Sprite::create(), nullptr, nullptr,
                                       std::move(callback));
}

eng::NumberLabel* MenuParts::makeNumberLabel(const std::string& text) {
    if (eng::NumberLabel* label = eng::NumberLabel::create(text, NUMBER_FONT, NUMBER_GLYPH_W,
                                                           NUMBER_GLYPH_H, FIRST_GLYPH))
        return label;
    auto* label = new eng::NumberLabel();
    label->setString(text);
    label->setVisible(false);
    label->autorelease();
    return label;
}

void MenuParts::playClick(eng::Audio& audio) {
    audio.playEffect(CLICK_SOUND, false, 1.0f, 0.0f, 1.0f);
}

eng::Vec2 MenuParts::lowerLeft(eng::Size win, eng::Size item) {
    return {-win.width / 2 + CORNER_MARGIN * item.width,
            CORNER_MARGIN * item.height - win.height / 2};
}

eng::Vec2 MenuParts::lowerRight(eng::Size win, eng::Size item) {
    return {win.width / 2 - CORNER_MARGIN * item.width,
            CORNER_MARGIN * item.height - win.height / 2};
}
