// A fixed seed flies the same battle every time: the autoplay pilot's whole
// first mission gives the same frame count, score and kills, in one process
// and across builds. Anything that reads the wall clock, or an unseeded
// draw, in gameplay breaks it.
//
// When a change to the game is meant to change this battle (new waves, new
// pilot, other numbers), run this test: its failure gives the new figures of
// both runs. Check that the change explains them (the two runs must still
// agree), and write them into `golden` below. (The program flies the same
// battle with --headless --autoplay --seed 7 on a fresh settings file.)

#include "app/HeadlessRun.h"
#include "app/report_checks.h"
#include "battle/GameScene.h"
#include "common/Random.h"
#include "engine/headless.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

HEADLESS_REPORT flyMissionOne() {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    // As the program does with --seed 7.
    CommonUtil::setRandomSeed(7);
    Options options;
    options.bHeadless = true;
    options.bAutoplay = true;
    options.nMission = 1;
    options.nFighter = 1;
    options.bSeeded = true;
    options.nSeed = 7;
    std::ostringstream out;
    HEADLESS_REPORT report;
    EXPECT_EQ(runHeadless(options, nullptr, out, &report), 0) << out.str();
    return report;
}

TEST(GoldenRunTest, SeedSevenFliesMissionOneTheSameWayEveryTime) {
    HEADLESS_REPORT golden;
    golden.nFrames = 9745;
    golden.nState = GameScene::LEVEL_STATE_FINISHED;
    golden.nScore = 15600;
    golden.vDesAir = {32, 44, 60, 53, 6, 5, 4, 5};
    golden.vDesArmy = {6, 3, 5, 2};
    golden.nLives = 2;

    const HEADLESS_REPORT first = flyMissionOne();
    const HEADLESS_REPORT second = flyMissionOne();
    {
        SCOPED_TRACE("the second run against the first");
        test::expectSameBattle(second, first);
    }
    SCOPED_TRACE("the first run against the recorded battle");
    test::expectSameBattle(first, golden);
}

} // namespace
