/*
 * Tints a unit's sprites red and gives their colour back once the time fed to recover adds up to
 * more than FLASH_TIME.
 */
#include "enemies/HitFlash.h"

namespace {

constexpr eng::Color3 kHitRed{255, 0, 0};

} // namespace

namespace HitFlash {

void start(std::span<eng::Sprite* const> parts, bool& normalColor, eng::Color3& savedColor) {
    if (!normalColor || parts.empty())
        return;
    // Read before the tint; this one colour goes back to every part, so parts of different colours
    // would end up alike.
    savedColor = parts.front()->getColor();
    for (eng::Sprite* part : parts)
        part->setColor(kHitRed);
    normalColor = false;
}

void recover(float dt, std::span<eng::Sprite* const> parts, bool& normalColor,
             const eng::Color3& savedColor, float& flashTime) {
    if (normalColor)
        return;
    flashTime += dt;
    if (flashTime <= FLASH_TIME)
        return;
    flashTime = 0;
    for (eng::Sprite* part : parts)
        part->setColor(savedColor);
    normalColor = true;
}

} // namespace HitFlash
