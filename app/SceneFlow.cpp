#include "app/SceneFlow.h"

#include "battle/GameScene.h"
#include "engine/engine.h"

// The menu screens come later. Until they exist, every way back to the menu
// and every briefing opens the battle of the current mission, so the game can
// be played from launch to landing and round again.

eng::Scene* SceneFlow::createFirstScene() {
    return createMainMenu();
}

namespace {

/// The menu loads the interface and fighter atlases that every later screen
/// uses; while the battle stands in for it, the stand-in loads them.
eng::Scene* battleInsteadOfMenu() {
    for (const char* atlas :
         {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist", "player/Player.plist"})
        eng::SpriteFrameCache::get().addFramesFromFile(atlas);
    return GameScene::createScene();
}

} // namespace

eng::Scene* SceneFlow::createMainMenu() {
    // With the menu in place this becomes MainUIScene::createScene().
    return battleInsteadOfMenu();
}

eng::Scene* SceneFlow::createMissionBriefing() {
    // With the briefing in place this becomes MissionScene::createScene().
    return battleInsteadOfMenu();
}
