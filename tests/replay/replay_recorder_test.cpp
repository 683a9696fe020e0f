// What a run's recorder writes where: the --record file holds the battle the
// run began with and nothing after it; the player's battles are kept in the
// data directory, the autoplay pilot's are not.

#include "app/SceneFlow.h"
#include "common/Random.h"
#include "replay/ReplayRecorder.h"
#include "replay/replay_fixtures.h"
#include "state/GlobalData.h"

#include "engine/engine.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

TEST(ReplayRecorder, TheFileHoldsTheDemoAloneAndThePlayersBattlesAreKept) {
    const fs::path dir = test::scratchPath("korvanta-recorder");
    fs::remove_all(dir);
    const std::string file = (dir / "demo.kvr").string();
    const fs::path keep = dir / "replays";
    fs::create_directories(dir);
    {
        // As `korvanta --autoplay --record FILE` in the window: the demo is
        // left for the menus, and the player starts a battle of their own.
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        CGlobalData::getSingleton().reloadFromStore();
        CommonUtil::setRandomSeed(3);
        CReplayRecorder recorder(file, keep.string());
        recorder.setAutoplay(true);
        eng::Director& director = eng::Director::get();
        director.setInputKind(eng::InputKind::Desktop);
        director.runWithScene(SceneFlow::createBattle());
        engine.step(300);
        // Paused, then back to the menus from the pause panel.
        engine.key(eng::KeyCode::Pause);
        engine.step(1);
        for (eng::KeyCode key : {eng::KeyCode::Up, eng::KeyCode::Up, eng::KeyCode::Return})
            engine.key(key);
        engine.step(200);
        director.replaceScene(SceneFlow::createBattle());
        engine.step(400);
        recorder.finish();
    }
    REPLAY demo;
    std::string error;
    ASSERT_TRUE(readReplayFile(file, demo, error)) << error;
    EXPECT_TRUE(demo.setup.bAutoplay);
    // Its 301 frames; the way out was taken after them.
    EXPECT_EQ(demo.nSteps, 301u) << "the menus or the next battle went into the file";
    EXPECT_EQ(demo.nEnd, END_LEFT);

    std::vector<fs::path> kept;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(keep, ec))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "only the player's battle is kept";
    REPLAY own;
    ASSERT_TRUE(readReplayFile(kept[0].string(), own, error)) << error;
    EXPECT_FALSE(own.setup.bAutoplay);
    EXPECT_EQ(own.nSteps, 400u);
    EXPECT_EQ(own.nEnd, END_STOPPED);
    fs::remove_all(dir);
}
