/*
 * Gives a flying unit a shadow that is the layer's child, not the unit's, so place must run again
 * after each move or turn.
 */
#include "enemies/UnitShadow.h"

namespace {

constexpr float kShadowScale = 0.8f;

} // namespace

namespace UnitShadow {

eng::Sprite* create(eng::Node* layer, const eng::Node& unit, const char* picture, int z) {
    if (!layer)
        return nullptr;
    eng::Sprite* shadow = eng::Sprite::createWithSpriteFrameName(picture);
    if (!shadow)
        return nullptr;
    shadow->setScale(kShadowScale);
    place(shadow, unit);
    layer->addChild(shadow, z);
    return shadow;
}

void place(eng::Sprite* shadow, const eng::Node& unit) {
    if (!shadow)
        return;
    // A unit 38 points wide whose box starts at (100, 200) gets its shadow at (138, 200); turning
    // shifts the corner, not the width.
    const eng::Vec2 corner = unit.getBoundingBox().origin;
    shadow->setPosition(corner.x + unit.getContentSize().width, corner.y);
    shadow->setRotation(unit.getRotation());
}

void remove(eng::WeakRef<eng::Sprite>& shadow) {
    if (eng::Sprite* sprite = shadow.get())
        sprite->removeFromParent(true);
    shadow.reset();
}

} // namespace UnitShadow
