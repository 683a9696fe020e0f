// Launching: the view, the frame step, and the first battle.

#include "app/GameApp.h"
#include "app/HeadlessRun.h"
#include "battle/GameScene.h"
#include "engine/headless.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

GameScene* runningBattle() {
    eng::Scene* scene = eng::Director::get().getRunningScene();
    if (!scene || scene->getChildren().empty())
        return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
}

} // namespace

TEST(GameAppTest, LaunchOpensTheViewAndGoesStraightIntoTheBattle) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    eng::HeadlessPlatform platform(3);
    GameApp app(GameApp::Launch{3, 2});
    eng::SurfaceAttributes surface;
    surface.depth = 0;
    app.setSurfaceAttributes(surface);
    EXPECT_EQ(surface.depth, 24);
    EXPECT_EQ(surface.stencil, 8);

    ASSERT_EQ(platform.run(app), 0);
    EXPECT_EQ(platform.viewTitle(), "Korvanta");
    EXPECT_EQ(eng::Director::get().getFrameSize(), (eng::Size{360, 600}));
    EXPECT_EQ(eng::Director::get().getDesignSize(), (eng::Size{480, 800}));
    EXPECT_DOUBLE_EQ(eng::Director::get().getAnimationInterval(), 1.0 / 60);
    GameScene* battle = runningBattle();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getLevelData().nLevel, 3);
    EXPECT_EQ(CGlobalData::getSingleton().getSelectKind(), PLAYER_PLANE_03);
    EXPECT_EQ(battle->getState(), GameScene::LEVEL_STATE_WAVES);

    app.onEnterBackground();
    EXPECT_FALSE(eng::Director::get().isAnimating());
    app.onEnterForeground();
    EXPECT_TRUE(eng::Director::get().isAnimating());
}

TEST(GameAppTest, HeadlessRunReportsWhatItDid) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    Options options;
    options.bHeadless = true;
    options.bAutoplay = true;
    options.nFrames = 600;
    std::ostringstream out;
    HEADLESS_REPORT report;
    EXPECT_EQ(runHeadless(options, nullptr, out, &report), 0);
    EXPECT_EQ(report.nFrames, 600u);
    EXPECT_NEAR(report.fLevelTime, 10.0f, 0.05f);
    EXPECT_EQ(report.nState, GameScene::LEVEL_STATE_WAVES);
    const std::string text = out.str();
    for (const char* line : {"frames run: 600", "battle time:", "mission state: 2 (waves)",
                             "score:", "aircraft destroyed by kind:", "lives left:"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}
