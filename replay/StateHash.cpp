#include "replay/StateHash.h"

#include "battle/GameScene.h"
#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetTable.h"
#include "common/Random.h"
#include "state/GlobalData.h"

#include <bit>

namespace {

/// 64-bit FNV-1a over the bytes of what is fed in.
class CHasher {
public:
    // Takes the low byte first by shifting, so the result does not depend on the machine's byte
    // order: add(1, 4) feeds 1, 0, 0, 0.
    void add(uint64_t v, int bytes = 8) {
        for (int i = 0; i < bytes; ++i) {
            m_h ^= (v >> (8 * i)) & 0xff;
            m_h *= 0x100000001b3ULL;
        }
    }
    void add(int v) { add(static_cast<uint32_t>(v), 4); }
    // Hashes the exact bit pattern with no tolerance: the smallest rounding difference counts, and
    // 0.0f differs from -0.0f.
    void add(float f) { add(std::bit_cast<uint32_t>(f), 4); }
    uint32_t folded() const { return static_cast<uint32_t>(m_h ^ (m_h >> 32)); }

private:
    uint64_t m_h = 0xcbf29ce484222325ULL;
};

/// Hit points of a battle-layer child of mission `level`, by the class its
/// tag names. The first boss cannot be hit and keeps none.
int hitPoints(const eng::Node* node, int level) {
    const TARGET_TABLE& table = TARGET_TABLE::get();
    switch (node->getTag()) {
    case TAG_PLAYER:
        return table.fighter.getHP ? table.fighter.getHP(node) : 0;
    case TAG_ENEMY_BULLET:
    case TAG_PLAYER_BULLET:
        return static_cast<const CBullet*>(node)->getHP();
    default:
        break;
    }
    const TARGET_CALLS* row = table.forChild(node->getTag(), level);
    return row && row->getHP ? row->getHP(node) : 0;
}

/// A node and everything under it; tags mean classes only among the
/// battle layer's own children.
void addNode(CHasher& h, const eng::Node* node, bool layerChild, int level) {
    h.add(node->getTag());
    h.add(node->getPositionX());
    h.add(node->getPositionY());
    h.add(node->getRotation());
    if (layerChild)
        h.add(hitPoints(node, level));
    for (const eng::Node* child : node->getChildren())
        addNode(h, child, false, level);
}

} // namespace

uint32_t hashBattle(const GameScene& battle) {
    const CGlobalData& global = CGlobalData::getSingleton();
    CHasher h;
    h.add(CommonUtil::getRandomState());
    h.add(battle.getState());
    h.add(battle.getLevelTime());
    h.add(global.getCurScore());
    for (int kind = 0; kind < 8; ++kind) {
        h.add(global.getDesAirScoreByIndex(kind));
        h.add(global.getAirScoreByIndex(kind));
    }
    for (int entry = 0; entry < 8; entry += 2) {
        h.add(global.getDesArmyScoreByIndex(entry));
        h.add(global.getArmyScoreByIndex(entry));
    }
    h.add(global.getLife());
    h.add(global.getRocket());
    h.add(global.getBombPercentage());
    const int level = global.getCurLevelData().nLevel;
    for (const eng::Node* child : battle.getChildren())
        addNode(h, child, true, level);
    return h.folded();
}

GameScene* findBattle(eng::Scene* scene) {
    return eng::firstChildOf<GameScene>(scene);
}
