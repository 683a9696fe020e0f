#pragma once
// What a shot-down aircraft, helicopter or ground unit leaves in the battle
// layer: the kill badges, the explosion it burns out in, and the chance of a
// pickup where it fell.

#include "engine/engine.h"

#include <functional>

namespace UnitDeath {

/// Two badges for a kill: kind 0 or 1 (even odds) at `pos`, kind `highKind`
/// `halfHeight` points above it, both at z `z`.
void showBadges(eng::Node* layer, eng::Vec2 pos, int highKind, float halfHeight, int z);

/// Plays the explosion frames `format` (numbered from 1) on `effect`, then
/// calls `done`; without frames `done` still comes.
void runExplosion(eng::Sprite* effect, const char* format, float frameDelay,
                  std::function<void()> done);

/// With the battle's drop timer ready, a 60 % chance of a random pickup at
/// `pos` in `layer` (z `z`).
void dropPickup(eng::Node* layer, eng::Vec2 pos, int z);

} // namespace UnitDeath
