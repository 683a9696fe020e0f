// Launching: the view, the frame step, and the first battle.

#include "app/GameApp.h"
#include "app/HeadlessRun.h"
#include "battle/GameScene.h"
#include "battle/battle_nodes.h"
#include "common/scene_graph.h"
#include "engine/headless.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Gives the battle that is on screen, or null when there is no scene, the scene is empty, or its
// first child is something else, such as the menu. It looks at the first child only, so a battle
// added behind another node would count as no battle.
GameScene* runningBattle() {
    eng::Scene* scene = eng::Director::get().getRunningScene();
    if (!scene || scene->getChildren().empty())
        return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
}

} // namespace

TEST(GameAppTest, LaunchOpensTheViewAndGoesStraightIntoTheBattle) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    // The game state is one object shared by the tests in a process. Reading it again from the
    // settings drops what an earlier test left there, which the unlock check at the end relies on.
    CGlobalData::getSingleton().reloadFromStore();
    eng::HeadlessPlatform platform(3);
    GameApp app(GameApp::Launch{3, 2});
    eng::SurfaceAttributes surface;
    // Starts from 0 so that the 24 expected below can only come from the app.
    surface.depth = 0;
    app.setSurfaceAttributes(surface);
    EXPECT_EQ(surface.depth, 24);
    EXPECT_EQ(surface.stencil, 8);

    ASSERT_EQ(platform.run(app), 0);
    EXPECT_EQ(platform.viewTitle(), "Korvanta");
    // The window is three quarters of the design size, 360 of 480 by 600 of 800, so both have the
    // same shape and the picture needs no borders.
    EXPECT_EQ(eng::Director::get().getFrameSize(), (eng::Size{360, 600}));
    EXPECT_EQ(eng::Director::get().getDesignSize(), (eng::Size{480, 800}));
    EXPECT_DOUBLE_EQ(eng::Director::get().getAnimationInterval(), 1.0 / 60);
    GameScene* battle = runningBattle();
    ASSERT_NE(battle, nullptr);
    // Missions count from 1 in nLevel but from 0 in setLevelID. Choosing this mission through
    // setLevelID(2) would raise the unlock level to 2, so the 0 expected below shows that the
    // launch bypasses that step.
    EXPECT_EQ(CGlobalData::getSingleton().getCurLevelData().nLevel, 3);
    EXPECT_TRUE(test::showsMap(battle, 3));
    EXPECT_EQ(CGlobalData::getSingleton().getSelectKind(), PLAYER_PLANE_03);
    EXPECT_EQ(battle->getState(), GameScene::LEVEL_STATE_WAVES);
    // A battle opened from the command line records no progress.
    EXPECT_EQ(CGlobalData::getSingleton().getCurUnlockLevel(), 0);

    app.onEnterBackground();
    EXPECT_FALSE(eng::Director::get().isAnimating());
    app.onEnterForeground();
    EXPECT_TRUE(eng::Director::get().isAnimating());
}

TEST(GameAppTest, ComingBackResumesTheMenuMusic) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    eng::HeadlessPlatform platform(3);
    GameApp app;
    ASSERT_EQ(platform.run(app), 0);
    // Without a Launch no battle starts. That matters here because music comes back at once
    // outside a battle, but waits for the player inside one.
    ASSERT_EQ(runningBattle(), nullptr);
    eng::RecordingAudio& audio = engine.audio();
    ASSERT_TRUE(audio.isMusicPlaying());
    app.onEnterBackground();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_FALSE(eng::Director::get().isAnimating());
    app.onEnterForeground();
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_TRUE(eng::Director::get().isAnimating());
}

TEST(GameAppTest, ABattleLeftComesBackPausedWithEveryInput) {
    for (const eng::InputKind kind : {eng::InputKind::Touch, eng::InputKind::Desktop}) {
        SCOPED_TRACE(kind == eng::InputKind::Touch ? "touch" : "mouse and keys");
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        CGlobalData::getSingleton().reloadFromStore();
        eng::HeadlessPlatform platform(3);
        GameApp app(GameApp::Launch{1, 0});
        ASSERT_EQ(platform.run(app), 0);
        eng::Director& director = eng::Director::get();
        // Set once the battle is already running, so the pause on return has to work for the input
        // kind in use at that moment.
        director.setInputKind(kind);
        GameScene* battle = runningBattle();
        ASSERT_NE(battle, nullptr);
        eng::RecordingAudio& audio = engine.audio();
        ASSERT_TRUE(audio.isMusicPlaying());

        // The player comes back to the pause panel and chooses when to go on.
        app.onEnterBackground();
        EXPECT_FALSE(audio.isMusicPlaying());
        app.onEnterForeground();
        EXPECT_TRUE(director.isPaused());
        EXPECT_TRUE(test::findByFrame(battle, "PauseBG.png")->isVisible());
        EXPECT_TRUE(test::findByFrame(battle, test::langFrame("%sContinue.png"))->isVisible());
        EXPECT_FALSE(audio.isMusicPlaying()) << "the pause panel is silent";
        // Leaving again while paused changes nothing.
        app.onEnterBackground();
        app.onEnterForeground();
        EXPECT_TRUE(test::findByFrame(battle, test::langFrame("%sContinue.png"))->isVisible());
        EXPECT_FALSE(audio.isMusicPlaying());
        // Called directly in place of a press on the button; this one call must both lift the
        // pause and bring the music back.
        battle->continueCallback(nullptr);
        EXPECT_FALSE(director.isPaused());
        EXPECT_TRUE(audio.isMusicPlaying());
    }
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
    // 600 frames at 60 per second make 10 seconds; the tolerance of 0.05 allows three frames of
    // drift. The boss enters at 120 seconds, so the mission must still be in its waves.
    EXPECT_NEAR(report.fLevelTime, 10.0f, 0.05f);
    EXPECT_EQ(report.nState, GameScene::LEVEL_STATE_WAVES);
    const std::string text = out.str();
    // Flight paths are drawn at random, so the score, kills and lives are checked by label only,
    // while the frame count and the state are checked by value.
    for (const char* line : {"frames run: 600", "battle time:", "mission state: 2 (waves)",
                             "score:", "aircraft destroyed by kind:", "lives left:"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(GameAppTest, AutoplayLaunchFliesTheFighterByItself) {
    // The same battle with and without the pilot: only the pilot moves the
    // fighter away from where the entry flight leaves it.
    float travelled[2] = {};
    for (bool autoplay : {false, true}) {
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        CGlobalData::getSingleton().reloadFromStore();
        eng::HeadlessPlatform platform(900);
        GameApp app(GameApp::Launch{1, 0, autoplay});
        // The bounds start crossed over, so the first sample sets both. If no fighter were ever
        // seen, the difference would stay hugely negative and both checks at the end would fail.
        float minX = 1e9f, maxX = -1e9f;
        platform.setFrameHook([&](uint64_t) {
            if (GameScene* battle = runningBattle(); battle && battle->getPlayer()) {
                const float x = battle->getPlayer()->getPositionX();
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
            return true;
        });
        ASSERT_EQ(platform.run(app), 0);
        // The flag serves as the index: 0 holds the run without the pilot, 1 the run with it.
        travelled[autoplay] = maxX - minX;
    }
    // Exact zero is right because sampling begins as soon as the fighter exists: the entry flight
    // must not shift it sideways at all.
    EXPECT_EQ(travelled[false], 0.0f);
    EXPECT_GT(travelled[true], 50.0f);
}
