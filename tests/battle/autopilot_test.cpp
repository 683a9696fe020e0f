// The autoplay pilot flies a whole mission headless.

#include "battle/AutoPilot.h"
#include "battle/GameScene.h"
#include "common/Random.h"
#include "state/GlobalData.h"

#include "engine/engine.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace {

TEST(AutoPilotTest, FliesMissionOneToItsEndWithAPositiveScore) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    eng::Director::get().setSettings(std::make_unique<eng::Settings>(""));
    CGlobalData& global = CGlobalData::getSingleton();
    global.reloadFromStore();
    CommonUtil::setRandomSeed(2024);
    global.setLevelID(0);
    global.setSelectedPlayerID(0);
    // The atlases the main menu loads before any battle.
    for (const char* atlas :
         {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist", "player/Player.plist"})
        eng::SpriteFrameCache::get().addFramesFromFile(atlas);

    eng::Scene* scene = GameScene::createScene();
    ASSERT_TRUE(scene);
    eng::Director::get().runWithScene(scene);
    ASSERT_FALSE(scene->getChildren().empty());
    auto* battle = static_cast<GameScene*>(scene->getChildren().front());

    CAutoPilot pilot(battle);
    // Two minutes of waves, the commando boss (about 31 s) and the landing:
    // the mission is over well inside 200 s, unless its boss never comes.
    const int limit = 60 * 200;
    int frames = 0;
    while (frames < limit && !pilot.isMissionOver()) {
        engine.step(1);
        pilot.update();
        ++frames;
    }
    AUTOPLAY_SUMMARY summary = pilot.summary();
    std::string text = CAutoPilot::formatSummary(summary);
    // The boss came and went: the mission ended inside the limit.
    EXPECT_TRUE(pilot.isMissionOver()) << text;
    EXPECT_GT(summary.nScore, 0) << text;
    EXPECT_GT(std::accumulate(summary.vDesAir.begin(), summary.vDesAir.end(), 0), 0) << text;
    EXPECT_EQ(summary.nFrames, static_cast<uint64_t>(frames));
    EXPECT_NE(text.find("score: "), std::string::npos);
    std::printf("%s", text.c_str());
}

} // namespace
