/*
 * Judges once per frame whether one chosen event has shown in the running battle, and keeps the
 * number of the first frame that showed it. The constructor hooks into the director's frame start;
 * the hook hands the current battle to the state's look and then counts the frame. Where an event
 * shows only as a change, look compares the battle with its notes from the look before, then
 * overwrites them for the next one.
 */
#include "BattleWatch.h"

#include "battle/GameScene.h"
#include "combat/CBullet.h"
#include "combat/CSuperBomb.h"
#include "combat/Tags.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"
#include "enemies/CHelicopterSprite.h"
#include "player/CPlayerSprite.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include "engine/engine.h"

#include <algorithm>
#include <vector>

namespace {

/// How far from the fighter's box a laser is seen closing on it, in points:
/// more than a laser moves in a frame.
constexpr float LASER_REACH = 12.0f;

/// The hit points of the machine boss `node`, or -1 for any other node.
int bossHP(eng::Node* node) {
    // A cast gives null for a node of another class, so one that matches none of the six falls
    // through to -1.
    if (auto* b = dynamic_cast<CBossTwo*>(node))
        return b->getHP();
    if (auto* b = dynamic_cast<CBossThree*>(node))
        return b->getHP();
    if (auto* b = dynamic_cast<CBossFour*>(node))
        return b->getHP();
    if (auto* b = dynamic_cast<CBossFive*>(node))
        return b->getHP();
    if (auto* b = dynamic_cast<CBossSix*>(node))
        return b->getHP();
    if (auto* b = dynamic_cast<CBossSeven*>(node))
        return b->getHP();
    return -1;
}

} // namespace

struct CBattleWatch::STATE {
    WATCH_KIND nKind;
    uint64_t nFrames = 0;
    // Signed, so that -1 can mean not seen yet: 0 is a real answer, the watch's first frame.
    int64_t nSeenAt = -1;
    // What the last frame showed.
    int nHeld = 0;
    // -1 means the last look found no boss, so no drop is measured from it.
    int nBossHP = -1;
    int nFighterHP = -1;
    bool bShielded = false;
    std::vector<eng::Node*> vLasersClosing; ///< compared by address only: never touched
    bool bTouchingHelicopter = false;

    void look(GameScene& battle);
};

void CBattleWatch::STATE::look(GameScene& battle) {
    CGlobalData& global = CGlobalData::getSingleton();
    CPlayerSprite* fighter = battle.getPlayer();
    // False without a fighter, so the code behind this flag may use the pointer and the box.
    const bool flying = fighter && fighter->getCurState() == CPlayerSprite::PLAYER_STATE_ACTIVE;
    const int fighterHP = fighter ? fighter->getCurData().nHP : -1;
    const eng::Rect fighterBox = fighter ? fighter->getCurBoundbox() : eng::Rect();
    bool seenNow = false;
    switch (nKind) {
    case WATCH_SEVENTH_BOSS_STAGE_TWO:
        for (eng::Node* child : battle.getChildren())
            if (auto* boss = dynamic_cast<CBossSeven*>(child))
                seenNow = seenNow || boss->getState() == CBossSeven::STATE_STAGE2;
        break;
    case WATCH_ENDLESS_SECOND_BOSS:
        seenNow = global.getEndlessNum() >= 2;
        break;
    case WATCH_HELD_ITEM_DOUBLE_TAP: {
        // Let go: the held item is gone and running on the fighter.
        const int held = global.getHoldItem();
        // With item 3 held at the last look, this needs 0 held now and item 3 on the fighter.
        // Swapping one held item straight for another does not count.
        seenNow = nHeld != 0 && held == 0 && fighter && fighter->isExistItem(nHeld);
        nHeld = held;
        break;
    }
    case WATCH_BOMB_ON_BOSS: {
        int hp = -1;
        bool bombing = false;
        for (eng::Node* child : battle.getChildren()) {
            if (child->getTag() == TAG_BOSS)
                hp = std::max(hp, bossHP(child));
            bombing = bombing || dynamic_cast<CSuperBomb*>(child) != nullptr;
        }
        // The whole drop must fall between two looks: from 500, the boss must be at 500 -
        // BOMB_DAMAGE or lower. A boss gone by this look reads -1 and does not count.
        seenNow = bombing && nBossHP >= 0 && hp >= 0 && nBossHP - hp >= CSuperBomb::BOMB_DAMAGE;
        nBossHP = hp;
        break;
    }
    case WATCH_LASER_THROUGH_SHIELD: {
        // A laser closing on the shielded fighter last frame, spent in this
        // one, and the fighter hurt: it hit. (A laser hits in the frame it
        // first touches, so the touch itself is never seen.)
        bool spent = false;
        // Must run before the list is cleared, as it looks for the lasers noted last time. A spent
        // laser is found only while it is still a child of the battle.
        for (eng::Node* child : battle.getChildren())
            if (std::find(vLasersClosing.begin(), vLasersClosing.end(), child) !=
                    vLasersClosing.end() &&
                static_cast<CBullet*>(child)->getState() == CBullet::BULLET_STATE_REMOVE)
                spent = true;
        seenNow = bShielded && spent && fighterHP < nFighterHP;
        vLasersClosing.clear();
        // Widened on all sides: a box 40 wide at x = 100 becomes 64 wide from x = 88.
        const eng::Rect reach(fighterBox.origin.x - LASER_REACH, fighterBox.origin.y - LASER_REACH,
                              fighterBox.size.width + 2 * LASER_REACH,
                              fighterBox.size.height + 2 * LASER_REACH);
        for (eng::Node* child : battle.getChildren())
            if (flying && child->getTag() == TAG_ENEMY_BULLET &&
                static_cast<CBullet*>(child)->getKind() == BULLET_LASER &&
                static_cast<CBullet*>(child)->isCheck() &&
                child->getBoundingBox().intersects(reach))
                vLasersClosing.push_back(child);
        bShielded = flying && fighter->isShieldTaken();
        break;
    }
    case WATCH_HELICOPTER_RAM: {
        // Touching a helicopter last frame, and destroyed in this one: the
        // ram is deadly, and the helicopter flies on.
        seenNow = bTouchingHelicopter && fighter && fighter->isDead();
        // Cleared only after the test above has used last frame's answer.
        bTouchingHelicopter = false;
        for (eng::Node* child : battle.getChildren())
            if (flying && child->getTag() == TAG_HELICOPTER &&
                static_cast<CHelicopterSprite*>(child)->getState() <
                    CHelicopterSprite::HELI_STATE_EXPLODING &&
                child->getBoundingBox().intersects(fighterBox))
                bTouchingHelicopter = true;
        break;
    }
    }
    // Stays below the switch, so the laser case still compares with the previous hit points.
    nFighterHP = fighterHP;
    // Later sightings leave the first frame number as it is.
    if (seenNow && nSeenAt < 0)
        nSeenAt = static_cast<int64_t>(nFrames);
}

CBattleWatch::CBattleWatch(WATCH_KIND kind) : m_state(std::make_unique<STATE>()) {
    m_state->nKind = kind;
    // The hook keeps this raw pointer, which stays good because the state lives on the heap until
    // the watch is destroyed.
    STATE* state = m_state.get();
    m_nHook = eng::Director::get().addFrameStartHook([state](uint64_t) {
        if (GameScene* battle = findBattle(eng::Director::get().getRunningScene()))
            state->look(*battle);
        // Frames without a battle count too, so the number runs from the start of the watch.
        ++state->nFrames;
    });
}

CBattleWatch::~CBattleWatch() {
    // The hook has to go first: the state it points to is freed right after this body.
    eng::Director::get().removeFrameStartHook(m_nHook);
}

bool CBattleWatch::seen() const {
    return m_state->nSeenAt >= 0;
}

uint64_t CBattleWatch::seenAt() const {
    // Gives 0 both for not seen and for seen at the first frame; seen() tells them apart.
    return static_cast<uint64_t>(std::max<int64_t>(m_state->nSeenAt, 0));
}

const char* CBattleWatch::describe(WATCH_KIND kind) {
    switch (kind) {
    case WATCH_SEVENTH_BOSS_STAGE_TWO:
        return "the seventh boss's second stage";
    case WATCH_ENDLESS_SECOND_BOSS:
        return "the endless mission past its second boss";
    case WATCH_HELD_ITEM_DOUBLE_TAP:
        return "a held item let go by a double tap";
    case WATCH_BOMB_ON_BOSS:
        return "a super bomb on the boss";
    case WATCH_LASER_THROUGH_SHIELD:
        return "a laser through the fighter's shield";
    case WATCH_HELICOPTER_RAM:
        break;
    }
    return "the fighter ramming a helicopter";
}
