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
    // Before the battle draws its first random number.
    CReplayRecorder* recorder = CReplayRecorder::current();
    if (recorder)
        recorder->battleBuilding();
    eng::Scene* battle = GameScene::createScene(); // it loads every atlas it draws from
    if (recorder)
        recorder->battleBuilt(battle);
    return battle;
}
