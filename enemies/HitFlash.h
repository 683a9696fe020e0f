#pragma once
// The red flash of a hit enemy. The unit keeps its own flash state (whether
// its colour is normal, the colour saved when the flash began, the seconds
// shown) and names the sprites that turn red.

#include "engine/engine.h"

#include <span>

namespace HitFlash {

/// Seconds the red hit flash shows.
constexpr float FLASH_TIME = 0.1f;

/// Turns `parts` red, saving the first one's colour. A hit during a flash
/// does not restart it.
void start(std::span<eng::Sprite* const> parts, bool& normalColor, eng::Color3& savedColor);

/// Adds `dt` to `flashTime`; once the flash has shown long enough, gives
/// `parts` the saved colour again.
void recover(float dt, std::span<eng::Sprite* const> parts, bool& normalColor,
             const eng::Color3& savedColor, float& flashTime);

} // namespace HitFlash
