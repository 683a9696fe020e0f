#pragma once
// The battle screen's nodes as a player sees them: the map tiles, the two
// cloud families and the counters of the heads-up strip, found in the
// battle layer by picture and depth.

#include "common/scene_graph.h"
#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace test {

/// Depths in the battle layer.
constexpr int BATTLE_Z_MAP = 1;
constexpr int BATTLE_Z_LOW_CLOUD = 21;
constexpr int BATTLE_Z_HIGH_CLOUD = 51;

/// The sprites among `layer`'s own children at depth `z` showing one of
/// "<stem>01.png" to "<stem><last>.png", in draw order.
inline std::vector<eng::Sprite*> spritesAt(eng::Node* layer, int z, const char* stem, int last) {
    std::vector<eng::Sprite*> out;
    for (eng::Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->getLocalZOrder() == z && showsSeries(sprite, stem, last))
            out.push_back(sprite);
    }
    return out;
}

/// The map tiles of the battle `layer`, the lower one first.
inline std::vector<eng::Sprite*> mapTiles(eng::Node* layer) {
    std::vector<eng::Sprite*> tiles = spritesAt(layer, BATTLE_Z_MAP, "LevelMap", 4);
    std::sort(tiles.begin(), tiles.end(), [](const eng::Sprite* a, const eng::Sprite* b) {
        return a->getPositionY() < b->getPositionY();
    });
    return tiles;
}

/// True when both map tiles of the battle `layer` show map picture `map` (1 to 4).
inline bool showsMap(eng::Node* layer, int map) {
    char name[32];
    std::snprintf(name, sizeof name, "LevelMap%02d.png", map);
    const std::vector<eng::Sprite*> tiles = mapTiles(layer);
    return tiles.size() == 2 && showsFrame(tiles[0], name) && showsFrame(tiles[1], name);
}

/// The clouds under the aircraft (`high` false) or over everything, in the
/// order they were made.
inline std::vector<eng::Sprite*> clouds(eng::Node* layer, bool high) {
    return spritesAt(layer, high ? BATTLE_Z_HIGH_CLOUD : BATTLE_Z_LOW_CLOUD, "Cloud_", 32);
}

/// The number labels under `hud`, from left to right.
inline std::vector<eng::NumberLabel*> countersLeftToRight(eng::Node* hud) {
    std::vector<eng::NumberLabel*> labels = findAll<eng::NumberLabel>(hud);
    std::sort(labels.begin(), labels.end(), [](const eng::Node* a, const eng::Node* b) {
        return a->getPositionX() < b->getPositionX();
    });
    return labels;
}

} // namespace test
