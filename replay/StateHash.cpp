/*
 * Feeds a battle's values byte by byte into one running hash and folds the result to 32 bits.
 * hashBattle starts with the random state, the clock and the counters, then addNode walks the node
 * tree, parents before children, asking hitPoints about the layer's direct children. Each value
 * mixes into what came before, so the order of the calls and of the children is part of the
 * result. Adding, dropping or moving one makes hashes recorded earlier stop matching.
 */
#include "replay/StateHash.h"

#include "battle/GameScene.h"
#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/CArmySprite.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"
#include "enemies/CDrone.h"
#include "enemies/CEnemySprite.h"
#include "enemies/CHelicopterSprite.h"
#include "player/CPlayerSprite.h"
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

/// The first boss cannot be hit and keeps no hit points.
int bossHP(const eng::Node* node) {
    // The boss's class comes from the current mission, not from the node; the casts below are
    // unchecked, so the two must agree.
    const int level = CGlobalData::getSingleton().getCurLevelData().nLevel;
    switch (CBullet::bossClassForLevel(level)) {
    case 2:
        return static_cast<const CBossTwo*>(node)->getHP();
    case 3:
        return static_cast<const CBossThree*>(node)->getHP();
    case 4:
        return static_cast<const CBossFour*>(node)->getHP();
    case 5:
        return static_cast<const CBossFive*>(node)->getHP();
    case 6:
        return static_cast<const CBossSix*>(node)->getHP();
    case 7:
        return static_cast<const CBossSeven*>(node)->getHP();
    default:
        return 0;
    }
}

/// Hit points of a battle-layer child, by the class its tag names.
int hitPoints(const eng::Node* node) {
    // These casts are unchecked too: a layer child carrying one of these tags must be of the class
    // named here.
    switch (node->getTag()) {
    case TAG_ENEMY_PLANE:
        return static_cast<const CEnemySprite*>(node)->getHP();
    case TAG_ARMY:
        return static_cast<const CArmySprite*>(node)->getHP();
    case TAG_BOSS:
        return bossHP(node);
    case TAG_HELICOPTER:
        return static_cast<const CHelicopterSprite*>(node)->getHP();
    case TAG_DRONE:
        return static_cast<const CDrone*>(node)->getHP();
    case TAG_PLAYER:
        return static_cast<const CPlayerSprite*>(node)->getCurData().nHP;
    case TAG_ENEMY_BULLET:
    case TAG_PLAYER_BULLET:
        return static_cast<const CBullet*>(node)->getHP();
    default:
        return 0;
    }
}

/// A node and everything under it; tags mean classes only among the
/// battle layer's own children.
void addNode(CHasher& h, const eng::Node* node, bool layerChild) {
    h.add(node->getTag());
    h.add(node->getPositionX());
    h.add(node->getPositionY());
    h.add(node->getRotation());
    if (layerChild)
        h.add(hitPoints(node));
    for (const eng::Node* child : node->getChildren())
        addNode(h, child, false);
}

} // namespace

uint32_t hashBattle(const GameScene& battle) {
    const CGlobalData& global = CGlobalData::getSingleton();
    CHasher h;
    // An extra or missing random draw shows here even before it has moved any node.
    h.add(CommonUtil::getRandomState());
    h.add(battle.getState());
    h.add(battle.getLevelTime());
    h.add(global.getCurScore());
    for (int kind = 0; kind < 8; ++kind) {
        h.add(global.getDesAirScoreByIndex(kind));
        h.add(global.getAirScoreByIndex(kind));
    }
    // Two neighbouring kinds share a count, so kinds 0, 2, 4 and 6 reach each of the four entries
    // once.
    for (int entry = 0; entry < 8; entry += 2) {
        h.add(global.getDesArmyScoreByIndex(entry));
        h.add(global.getArmyScoreByIndex(entry));
    }
    h.add(global.getLife());
    h.add(global.getRocket());
    h.add(global.getBombPercentage());
    for (const eng::Node* child : battle.getChildren())
        addNode(h, child, true);
    return h.folded();
}

GameScene* findBattle(eng::Scene* scene) {
    return eng::firstChildOf<GameScene>(scene);
}
