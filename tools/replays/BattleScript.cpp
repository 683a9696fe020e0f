#include "BattleScript.h"

#include "battle/GameScene.h"
#include "common/GameMath.h"
#include "replay/StateHash.h"

#include "engine/engine.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int FINGER = 1;

/// The centre of a button on the screen.
eng::Vec2 centreOf(const eng::Node* item) {
    const eng::Size size = item->getContentSize();
    return item->convertToWorldSpace({size.width / 2, size.height / 2});
}

void tap(eng::Vec2 p) {
    eng::InputDispatcher& input = eng::InputDispatcher::get();
    input.touchBegan(FINGER + 1, p);
    input.touchEnded(FINGER + 1, p);
}

void play(const BATTLE_SCRIPT& script, eng::Application& app, uint64_t frame) {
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
        if (phase == 30)
            input.touchBegan(FINGER, p);
        else if (phase > 30 && phase < 1100)
            input.touchMoved(FINGER, p);
        else if (phase == 1100)
            input.touchEnded(FINGER, p);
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
    eng::Director::get().addFrameStartHook(
        [script, target](uint64_t frame) { play(script, *target, frame); });
}
