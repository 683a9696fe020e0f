#pragma once
// The ground shadow of a flying enemy. It lives in the battle layer below
// every aircraft, so it stays flat while the unit flies over it, and follows
// the unit's box and turn.

#include "engine/engine.h"

namespace UnitShadow {

/// The shadow picture `picture`, scaled to 0.8, placed under `unit` and added
/// to `layer` at z `z`; null (nothing added) without the picture.
eng::Sprite* create(eng::Node* layer, const eng::Node& unit, const char* picture, int z);

/// Puts the shadow at the unit box's lower-left corner plus the unit's
/// content width, turned as the unit is.
void place(eng::Sprite* shadow, const eng::Node& unit);

/// Takes the shadow out of the battle layer, if it is still there.
void remove(eng::WeakRef<eng::Sprite>& shadow);

} // namespace UnitShadow
