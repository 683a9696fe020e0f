#include "app/SceneFlow.h"

#include "battle/GameScene.h"
#include "engine/engine.h"
#include "frontend/MainUIScene.h"
#include "frontend/MissionScene.h"
#include "replay/ReplayRecorder.h"

eng::Scene* SceneFlow::createFirstScene() {
    return createMainMenu();
}

eng::Scene* SceneFlow::createMainMenu() {
    return MainUIScene::createScene();
}

eng::Scene* SceneFlow::createMissionBriefing() {
    return MissionScene::createScene();
}

eng::Scene* SceneFlow::createBattle() {
    // The menu loads the interface and fighter atlases that every later
    // screen uses; a battle started without it loads them itself.
    for (const char* atlas :
         {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist", "player/Player.plist"})
        eng::SpriteFrameCache::get().addFramesFromFile(atlas);
    // Before the battle draws its first random number.
    CReplayRecorder* recorder = CReplayRecorder::current();
    if (recorder)
        recorder->battleBuilding();
    eng::Scene* battle = GameScene::createScene();
    if (recorder)
        recorder->battleBuilt(battle);
    return battle;
}
