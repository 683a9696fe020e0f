#include "BattleScript.h"

#include "battle/GameScene.h"
#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "common/CommonUtil.h"
#include "common/GameMath.h"
#include "enemies/CHelicopterSprite.h"
#include "player/CPlayerSprite.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr int FINGER = 1;

/// The centre of a button on the screen.
eng::Vec2 centreOf(const eng::Node* item) {
    const eng::Size size = item->getContentSize();
    return item->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Uses another touch id than the steering finger, so a button can be tapped while that finger is
// down.
void tap(eng::Vec2 p) {
    eng::InputDispatcher& input = eng::InputDispatcher::get();
    input.touchBegan(FINGER + 1, p);
    input.touchEnded(FINGER + 1, p);
}

/// What the script remembers from frame to frame.
struct SCRIPT_STATE {
    uint64_t nHeldSince = 0; ///< frame the held item was first seen
    int nHeld = 0;
    int64_t nFirstTapAt = -1; ///< of a double tap under way
    bool bRamming = false;    ///< the ramming finger is down
    uint64_t nBossSince = 0;  ///< frame the boss fight began (or now, before it)
    bool bSweepDown = false;  ///< the sweeping finger is down
};

/// Lets a held item go with two taps on the fighter, a sixth of a second apart.
void doubleTap(const BATTLE_SCRIPT& script, GameScene& battle, uint64_t frame, SCRIPT_STATE& s) {
    const CPlayerSprite* fighter = battle.getPlayer();
    if (!fighter)
        return;
    if (s.nFirstTapAt >= 0) {
        if (static_cast<int64_t>(frame) - s.nFirstTapAt == 10) {
            tap(fighter->getPosition());
            s.nFirstTapAt = -1;
        }
        return;
    }
    const int held = CGlobalData::getSingleton().getHoldItem();
    if (held != s.nHeld) {
        s.nHeld = held;
        s.nHeldSince = frame;
    }
    bool lasers = false;
    for (const eng::Node* child : battle.getChildren())
        lasers = lasers || (child->getTag() == TAG_ENEMY_BULLET &&
                            static_cast<const CBullet*>(child)->getKind() == BULLET_LASER);
    if (held != 0 && frame - s.nHeldSince >= 60 && (!script.bHoldForLasers || lasers) &&
        (script.nLetGo == 0 || held == script.nLetGo)) {
        tap(fighter->getPosition());
        s.nFirstTapAt = static_cast<int64_t>(frame);
    }
}

/// The finger on the nearest helicopter still flying, once there is one.
void ram(GameScene& battle, SCRIPT_STATE& s) {
    const CPlayerSprite* fighter = battle.getPlayer();
    if (!fighter)
        return;
    const eng::Node* nearest = nullptr;
    float best = 0;
    for (const eng::Node* child : battle.getChildren()) {
        if (child->getTag() != TAG_HELICOPTER ||
            static_cast<const CHelicopterSprite*>(child)->getState() >=
                CHelicopterSprite::HELI_STATE_EXPLODING)
            continue;
        const float d = CommonUtil::getDistance(child->getPosition(), fighter->getPosition());
        if (!nearest || d < best) {
            nearest = child;
            best = d;
        }
    }
    if (!nearest)
        return;
    eng::InputDispatcher& input = eng::InputDispatcher::get();
    // Under the heads-up band, where a finger steers.
    const eng::Vec2 p{std::round(nearest->getPosition().x),
                      std::round(std::min(nearest->getPosition().y, 700.0f))};
    if (!s.bRamming)
        input.touchBegan(FINGER, p);
    else
        input.touchMoved(FINGER, p);
    s.bRamming = true;
}

/// Behind its shield, the finger puts the fighter under the nearest laser.
void seekLaser(GameScene& battle) {
    const CPlayerSprite* fighter = battle.getPlayer();
    if (!fighter || !fighter->isShieldTaken())
        return;
    const eng::Node* nearest = nullptr;
    for (const eng::Node* child : battle.getChildren())
        if (child->getTag() == TAG_ENEMY_BULLET &&
            static_cast<const CBullet*>(child)->getKind() == BULLET_LASER &&
            (!nearest || child->getPositionY() < nearest->getPositionY()))
            nearest = child;
    if (nearest)
        eng::InputDispatcher::get().touchMoved(
            FINGER, {std::round(nearest->getPositionX()), std::round(fighter->getPositionY())});
}

void play(const BATTLE_SCRIPT& script, eng::Application& app, uint64_t frame, SCRIPT_STATE& s) {
    GameScene* battle = findBattle(eng::Director::get().getRunningScene());
    if (!battle)
        return;
    eng::InputDispatcher& input = eng::InputDispatcher::get();
    const float f = static_cast<float>(frame);
    if (script.bTouch) {
        const uint64_t phase = frame % 1200;
        // Whole points, as a finger on a screen of that many pixels gives them.
        const eng::Vec2 p{std::round(240.0f + 180.0f * GameMath::sin(f * 0.021f)),
                          std::round(130.0f + 70.0f * GameMath::sin(f * 0.013f))};
        // Where the battle clock stands still every touch-down is a double
        // tap: a finger that keeps the held item for the lasers stays down.
        const bool stayDown =
            script.bHoldForLasers && battle->getState() != GameScene::LEVEL_STATE_WAVES;
        if (!s.bSweepDown && phase == 30) {
            input.touchBegan(FINGER, p);
            s.bSweepDown = true;
        } else if (s.bSweepDown && phase == 1100 && !stayDown) {
            input.touchEnded(FINGER, p);
            s.bSweepDown = false;
        } else if (s.bSweepDown) {
            input.touchMoved(FINGER, p);
        }
    }
    // In steps of 1/64 g, as a sensor of that resolution reads, at game time.
    if (script.bTilt)
        input.acceleration({std::round(19.0 * GameMath::sin(f * 0.01f)) / 64.0,
                            std::round(13.0 * GameMath::cos(f * 0.017f)) / 64.0, -1.0, f / 60.0});
    if (script.bButtons) {
        if (frame % 1800 == 900)
            tap(centreOf(battle->getPauseItem()));
        if (frame % 1800 == 960)
            tap(centreOf(battle->getContinueItem()));
        if (frame % 600 == 599)
            tap(centreOf(battle->getBombItem()));
    }
    if (script.bKeys) {
        if (frame % 1800 == 700 || frame % 1800 == 760)
            input.keyReleased(eng::KeyCode::Pause);
        if (frame % 600 == 300)
            input.keyReleased(eng::KeyCode::Space);
        if (frame % 240 == 100)
            input.keyReleased(frame % 480 == 100 ? eng::KeyCode::Left : eng::KeyCode::Right);
    }
    if (script.nLeaveAt > 0) {
        const int64_t since = static_cast<int64_t>(frame) - script.nLeaveAt;
        // Paused, the first arrow shows the highlight on Continue, the next
        // moves it up to the way back.
        if (since == 0)
            input.keyReleased(eng::KeyCode::Pause);
        else if (since == 20 || since == 30)
            input.keyReleased(eng::KeyCode::Up);
        else if (since == 40)
            input.keyReleased(eng::KeyCode::Return);
    }
    if (script.bDoubleTap)
        doubleTap(script, *battle, frame, s);
    if (battle->getState() != GameScene::LEVEL_STATE_BOSS)
        s.nBossSince = frame;
    // Once the boss has come down into reach, ten seconds into its fight.
    if (script.bBombBoss && frame - s.nBossSince >= 600 &&
        CGlobalData::getSingleton().getBombPercentage() > 99.0f && frame % 30 == 0)
        tap(centreOf(battle->getBombItem()));
    if (script.bRam)
        ram(*battle, s);
    if (script.bSeekLasers)
        seekLaser(*battle);
    if (script.bAway) {
        if (frame % 2400 == 1500)
            app.onEnterBackground();
        if (frame % 2400 == 1540)
            app.onEnterForeground();
        if (frame % 2400 == 1600 && battle->getContinueItem()->isVisible())
            tap(centreOf(battle->getContinueItem()));
    }
}

} // namespace

void startBattleScript(const BATTLE_SCRIPT& script, eng::Application& app) {
    eng::Application* target = &app;
    auto state = std::make_shared<SCRIPT_STATE>();
    eng::Director::get().addFrameStartHook(
        [script, target, state](uint64_t frame) { play(script, *target, frame, *state); });
}
