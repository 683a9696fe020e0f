// Recording a battle and playing it back: the same report and every hash
// matching, for the pilot and for scripted input; a battle changed by one
// number is caught at the first hash after the change.

#include "app/HeadlessRun.h"
#include "app/SceneFlow.h"
#include "app/report_checks.h"
#include "battle/GameScene.h"
#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/CArmySprite.h"
#include "enemies/CEnemySprite.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayRun.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"
#include "tools/replays/BattleScript.h"

#include "engine/headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

namespace {

struct RECORDED {
    REPLAY replay;
    HEADLESS_REPORT report;
    std::string strOutput;
};

/// Records one headless battle of `frames` frames.
RECORDED record(int mission, long seed, uint64_t frames, std::optional<BATTLE_SCRIPT> script,
                eng::InputKind kind = eng::InputKind::Touch) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    eng::Director::get().setInputKind(kind);
    CommonUtil::setRandomSeed(seed);
    Options options;
    options.bHeadless = true;
    options.bAutoplay = !script;
    options.nMission = mission;
    options.nFrames = frames;
    CReplayRecorder recorder("", "");
    RECORDED r;
    std::ostringstream out;
    runHeadless(options, nullptr, out, &r.report,
                {[&](eng::Application& app) {
                     if (script)
                         startBattleScript(*script, app);
                 },
                 [&] {
                     recorder.finish();
                 }});
    r.replay = recorder.lastReplay();
    r.strOutput = out.str();
    return r;
}

/// Plays `replay` back headless; `meddle` (if any) runs at each frame's start.
int play(const REPLAY& replay, std::string& output, HEADLESS_REPORT& report,
         std::function<void(uint64_t)> meddle = {}) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    CommonUtil::setRandomSeed(999); // the replay brings its own state
    std::ostringstream out;
    if (meddle)
        eng::Director::get().addFrameStartHook(std::move(meddle));
    const int code = playReplayHeadless(replay, nullptr, out, &report);
    output = out.str();
    return code;
}

int hashCount(const REPLAY& replay) {
    int n = 0;
    for (const REPLAY_RECORD& r : replay.vRecords)
        n += r.nKind == REPLAY_RECORD::KIND_HASH;
    return n;
}

} // namespace

TEST(ReplayRun, RecordedBattlesPlayBackTheSame) {
    const struct {
        const char* name;
        int mission;
        std::optional<BATTLE_SCRIPT> script;
        eng::InputKind kind;
    } cases[] = {
        {"pilot", 2, std::nullopt, eng::InputKind::Touch},
        {"finger, buttons, away", 3, BATTLE_SCRIPT{true, false, true, true},
         eng::InputKind::Desktop},
        {"tilt", 5, BATTLE_SCRIPT{false, true, true, false}, eng::InputKind::Touch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECORDED rec = record(c.mission, 41, 2400, c.script, c.kind);
        EXPECT_EQ(rec.replay.nSteps, 2400u);
        EXPECT_EQ(hashCount(rec.replay), 40); // every 60 steps, the last one at the end
        EXPECT_GT(rec.report.nScore, 0);      // something happened worth checking

        std::string output;
        HEADLESS_REPORT report;
        ASSERT_EQ(play(rec.replay, output, report), 0) << output;
        test::expectSameReport(report, rec.report);
        // The summary is the headless run's, word for word, then the verdict.
        EXPECT_EQ(output,
                  rec.strOutput + "replay: verified, 40 state hashes match over 2400 steps\n");
    }
}

TEST(ReplayRun, OneChangedNumberIsFoundAtTheNextHash) {
    const RECORDED rec = record(1, 5, 2400, std::nullopt);
    // From step 1000 on, the first enemy of a kind that can be hit loses one
    // hit point. The next hash after that step must tell.
    for (int tag : {TAG_ENEMY_PLANE, TAG_ARMY}) {
        SCOPED_TRACE(tag);
        int64_t changedAt = -1;
        std::string output;
        HEADLESS_REPORT report;
        const int code = play(rec.replay, output, report, [&](uint64_t frame) {
            GameScene* battle = findBattle(eng::Director::get().getRunningScene());
            if (frame < 1000 || changedAt >= 0 || !battle)
                return;
            for (eng::Node* child : battle->getChildren()) {
                if (child->getTag() != tag)
                    continue;
                // A unit that cannot be hit yet (or any more) ignores the hit.
                bool hit = false;
                if (tag == TAG_ENEMY_PLANE) {
                    auto* plane = static_cast<CEnemySprite*>(child);
                    const int before = plane->getHP();
                    plane->underAttack(1);
                    hit = plane->getHP() != before;
                } else {
                    auto* unit = static_cast<CArmySprite*>(child);
                    const int before = unit->getHP();
                    unit->underAttack(1);
                    hit = unit->getHP() != before;
                }
                if (hit) {
                    changedAt = static_cast<int64_t>(frame);
                    return;
                }
            }
        });
        ASSERT_GE(changedAt, 1000);
        EXPECT_EQ(code, 1);
        const int64_t next = (changedAt / HASH_INTERVAL + 1) * HASH_INTERVAL;
        EXPECT_NE(output.find("replay: the battle differs from the recording at step " +
                              std::to_string(next) + "\n"),
                  std::string::npos)
            << output;
    }
    // Untouched, the same recording verifies.
    std::string output;
    HEADLESS_REPORT report;
    EXPECT_EQ(play(rec.replay, output, report), 0) << output;
}

TEST(ReplayRun, ABattleStartedFromTheMenusPlaysBackTheSame) {
    // As after the briefing: the battle is built while another screen runs,
    // which may still draw random numbers in its last frame; the player's
    // finger is down before the battle's first frame.
    REPLAY replay;
    {
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        CGlobalData& global = CGlobalData::getSingleton();
        global.reloadFromStore();
        global.setGameTime(812.25f, 809.5f); // earlier battles of this run
        CommonUtil::setRandomSeed(77);
        CReplayRecorder recorder("", "");
        eng::Director& director = eng::Director::get();
        director.runWithScene(eng::Scene::create());
        engine.step(5);
        global.setSelectedPlayerID(2);
        global.setCurLevelID(3);
        director.replaceScene(SceneFlow::createBattle());
        CommonUtil::getRandomInt();
        engine.step(1); // the briefing's last frame; the battle comes on stage after it
        engine.touchBegan({200, 100});
        for (int i = 0; i < 900; ++i) {
            engine.touchMoved({200.0f + static_cast<float>(i % 120), 100.0f});
            engine.step(1);
        }
        recorder.finish();
        replay = recorder.lastReplay();
    }
    // The briefing's last frame already runs the battle's updates: step 0.
    EXPECT_EQ(replay.nSteps, 901u);
    EXPECT_EQ(replay.setup.nMission, 4);
    EXPECT_EQ(replay.setup.nFighter, 2);
    ASSERT_FALSE(replay.vRecords.empty());
    EXPECT_EQ(replay.vRecords.front().nStep, 1u); // the touch before its first frame on stage
    std::string output;
    HEADLESS_REPORT report;
    EXPECT_EQ(play(replay, output, report), 0) << output;
    EXPECT_NE(output.find("replay: verified, 16 state hashes match over 901 steps"),
              std::string::npos)
        << output;
}

TEST(ReplayRun, ThePlaybacksLastFrameGoesToTheNamedPicture) {
    const RECORDED rec = record(1, 3, 120, std::nullopt);
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    std::string written;
    std::ostringstream out;
    const int code = playReplayHeadless(
        rec.replay,
        [&written](const std::string& path) {
            written = path;
            return true;
        },
        out, nullptr, "elsewhere.png");
    EXPECT_EQ(code, 0) << out.str();
    EXPECT_EQ(written, "elsewhere.png");
    EXPECT_NE(out.str().find("screenshot: elsewhere.png\n"), std::string::npos) << out.str();
}
