#pragma once
// A compact fingerprint of a running battle, taken at fixed steps while it is
// recorded and again while it plays back: where the two differ, the battle
// went apart.

#include <cstdint>

class GameScene;
namespace eng {
class Scene;
}

/// Every steps this many, the recording keeps a hash.
constexpr uint32_t HASH_INTERVAL = 60;

/// Hashes every node under the battle layer (tag, position, rotation and, for
/// fighters, enemies, bosses, drones and shots, their hit points) in child
/// order, the battle's state and clock, the score, kill counts, lives,
/// rockets, bomb charge and the random generator's state.
uint32_t hashBattle(const GameScene& battle);

/// The battle layer of `scene`, or null on any other screen (or no scene).
GameScene* findBattle(eng::Scene* scene);
