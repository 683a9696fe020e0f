// Recording a battle and playing it back: the same report and every hash
// matching, for the pilot and for scripted input; a battle changed by one
// number is caught at the first hash after the change; a crafted file is
// refused at the door or found out by playing it, each with its exit code
// and one line, and only a battle played to its recorded end is verified,
// with the outcome the playback found.

#include "app/HeadlessRun.h"
#include "app/ReplayRun.h"
#include "app/SceneFlow.h"
#include "app/report_checks.h"
#include "battle/GameScene.h"
#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/CArmySprite.h"
#include "enemies/CEnemySprite.h"
#include "replay/ReplayRecorder.h"
#include "replay/StateHash.h"
#include "replay/replay_fixtures.h"
#include "state/GlobalData.h"
#include "tools/replays/BattleScript.h"

#include "engine/headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

namespace {

struct RECORDED {
    REPLAY replay;
    HEADLESS_REPORT report;
    std::string strOutput;
};

/// Records one headless battle of `frames` frames (0: to its end).
RECORDED record(int mission, long seed, uint64_t frames, std::optional<BATTLE_SCRIPT> script,
                eng::InputKind kind = eng::InputKind::Touch, float difficulty = 0) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    CGlobalData::getSingleton().setDifficultyVolume(difficulty);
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
    HEADLESS_HOOKS hooks;
    hooks.beforeRun = [&](eng::Application& app) {
        if (script)
            startBattleScript(*script, app);
    };
    hooks.afterRun = [&] {
        recorder.finish();
    };
    runHeadless(options, nullptr, out, &r.report, hooks);
    r.replay = recorder.lastReplay();
    r.strOutput = out.str();
    return r;
}

/// Plays `replay` back headless; `meddle` (if any) runs at each frame's start.
int play(const REPLAY& replay, std::string& output, HEADLESS_REPORT& report,
         std::function<void(uint64_t)> meddle = {}, REPLAY_VERDICT* verdict = nullptr) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    CommonUtil::setRandomSeed(999); // the replay brings its own state
    std::ostringstream out;
    if (meddle)
        eng::Director::get().addFrameStartHook(std::move(meddle));
    const int code = playReplayHeadless(replay, nullptr, out, &report, "", verdict);
    output = out.str();
    return code;
}

std::string lastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return {};
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string verifiedLine(const REPLAY& replay, int hashes, const char* result, int score) {
    return "replay: verified, " + std::to_string(hashes) + " state hashes match over " +
           std::to_string(replay.nSteps) + " steps (" + result + ", score " +
           std::to_string(score) + ")";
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
        {"keys", 4, BATTLE_SCRIPT{true, true, false, false, true}, eng::InputKind::Desktop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECORDED rec = record(c.mission, 41, 2400, c.script, c.kind);
        EXPECT_EQ(rec.replay.nSteps, 2400u);
        EXPECT_EQ(rec.replay.nEnd, END_STOPPED);
        EXPECT_EQ(test::hashCount(rec.replay), 40); // every 60 steps, the last one at the end
        EXPECT_GT(rec.report.nScore, 0);            // something happened worth checking

        std::string output;
        HEADLESS_REPORT report;
        ASSERT_EQ(play(rec.replay, output, report), 0) << output;
        test::expectSameReport(report, rec.report);
        // The summary is the headless run's, word for word, then the verdict.
        EXPECT_EQ(output, rec.strOutput +
                              verifiedLine(rec.replay, 40, "unfinished", rec.report.nScore) + "\n");
    }
}

TEST(ReplayRun, ARecordingEndsWhereItsBattleEndsAndPlaysBackToThere) {
    // Over: won and booked, or lost on the failure panel; left from the
    // pause panel. The run's report and the playback's agree at that step.
    const struct {
        const char* name;
        int mission;
        long seed;
        std::optional<BATTLE_SCRIPT> script;
        float difficulty;
        REPLAY_END end;
        const char* result;
    } cases[] = {
        {"won", 1, 7, std::nullopt, 0, END_OVER, "won"},
        {"lost", 6, 29, BATTLE_SCRIPT{true, false, true, false}, 1.0f, END_OVER, "lost"},
        {"left", 2, 3, BATTLE_SCRIPT{true, false, false, false, false, 1500}, 0, END_LEFT, "left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECORDED rec =
            record(c.mission, c.seed, 0, c.script, eng::InputKind::Desktop, c.difficulty);
        EXPECT_EQ(rec.replay.nEnd, c.end);
        const std::vector<REPLAY_RECORD> records = test::allRecords(rec.replay);
        ASSERT_GE(records.size(), 2u);
        if (c.end == END_LEFT) {
            // The hash before the Return that left, then the Return.
            EXPECT_EQ(rec.replay.nSteps, 1540u);
            EXPECT_EQ(records.back().event.key, eng::KeyCode::Return);
            EXPECT_EQ(records[records.size() - 2].nKind, REPLAY_RECORD::KIND_HASH);
        } else {
            EXPECT_EQ(rec.replay.nSteps, rec.report.nFrames);
            EXPECT_EQ(records.back().nKind, REPLAY_RECORD::KIND_HASH);
        }
        EXPECT_EQ(records.back().nStep, rec.replay.nSteps);

        std::string output;
        HEADLESS_REPORT report;
        REPLAY_VERDICT verdict;
        ASSERT_EQ(play(rec.replay, output, report, {}, &verdict), 0) << output;
        EXPECT_STREQ(battleResultName(verdict.summary.nResult), c.result);
        if (c.end != END_LEFT)
            test::expectSameReport(report, rec.report);
        EXPECT_EQ(verdict.summary.nScore, rec.report.nScore);
        EXPECT_EQ(lastLine(output), verifiedLine(rec.replay, test::hashCount(rec.replay), c.result,
                                                 rec.report.nScore));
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
        EXPECT_EQ(lastLine(output),
                  "replay: the battle differs from the recording at step " + std::to_string(next))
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
    const std::vector<REPLAY_RECORD> records = test::allRecords(replay);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().nStep, 1u); // the touch before its first frame on stage
    std::string output;
    HEADLESS_REPORT report;
    EXPECT_EQ(play(replay, output, report), 0) << output;
    EXPECT_NE(output.find("replay: verified, 16 state hashes match over 901 steps"),
              std::string::npos)
        << output;
}

TEST(ReplayRun, ARecordingThatCannotBeWrittenEndsTheRunWithOneLine) {
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / "no-such-folder" / "battle.kvr").string();
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    Options options;
    options.bHeadless = true;
    options.bAutoplay = true;
    options.nFrames = 60;
    options.strRecord = path;
    std::ostringstream out;
    EXPECT_EQ(runHeadlessRecorded(options, nullptr, out), RECORD_UNWRITABLE);
    EXPECT_EQ(out.str(), "korvanta: cannot write " + path + ": No such file or directory\n");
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

namespace {

namespace fs = std::filesystem;

/// `payload` of `replay` with its record count replaced by `count` (the
/// count is the payload's last varint before the records).
std::string withRecordCount(const REPLAY& replay, uint64_t count, size_t extraBytes) {
    REPLAY head = replay;
    head.records.clear();
    std::string payload = replayPayload(head);
    payload.pop_back(); // the count of none
    for (; count >= 0x80; count >>= 7)
        payload.push_back(static_cast<char>(count | 0x80));
    payload.push_back(static_cast<char>(count));
    return payload + std::string(extraBytes, '\0');
}

/// A frame whose header claims `claimed` bytes of payload around `packed`.
std::string withPayloadSize(const std::string& bytes, uint32_t claimed) {
    std::string out = bytes;
    const size_t at = 4 + 2 + 1 + std::string(gameVersion()).size();
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>(claimed >> (8 * i));
    return out;
}

struct OUTCOME {
    int nCode;
    std::string strLine;
};

/// Runs `bytes` as `korvanta --headless --replay FILE` does: read, then
/// played. The line is the one it prints last (on stderr when refused).
OUTCOME verdictOf(const std::string& bytes, const fs::path& file) {
    std::ofstream(file, std::ios::binary) << bytes;
    REPLAY replay;
    std::ostringstream err;
    if (!loadReplay(file.string(), replay, err))
        return {REPLAY_UNREADABLE, lastLine(err.str())};
    std::string output;
    HEADLESS_REPORT report;
    const int code = play(replay, output, report);
    return {code, lastLine(output)};
}

} // namespace

TEST(ReplayRun, ACraftedFileIsRefusedOrFoundOutWithOneLine) {
    const RECORDED stopped = record(1, 5, 1230, std::nullopt);
    const RECORDED won = record(1, 7, 0, std::nullopt);
    ASSERT_EQ(won.replay.nEnd, END_OVER);
    const uint32_t wonAt = won.replay.nSteps;
    const fs::path file = test::scratchPath("korvanta-crafted.kvr");
    const std::string prefix = "korvanta: " + file.string() + ": ";
    const float nan = std::numeric_limits<float>::quiet_NaN();

    auto edited = [](const RECORDED& from, const std::function<void(REPLAY&)>& edit) {
        REPLAY r = from.replay;
        edit(r);
        return encodeReplay(r);
    };
    auto records = [](const RECORDED& from,
                      const std::function<void(std::vector<REPLAY_RECORD>&)>& edit) {
        REPLAY r = from.replay;
        std::vector<REPLAY_RECORD> v = test::allRecords(r);
        edit(v);
        test::setRecords(r, v);
        return encodeReplay(r);
    };
    auto eraseHashAt = [](std::vector<REPLAY_RECORD>& v, uint32_t step) {
        std::erase_if(v, [step](const REPLAY_RECORD& r) {
            return r.nKind == REPLAY_RECORD::KIND_HASH && r.nStep == step;
        });
    };
    // Where the recording's records stand, for the lines that name them.
    const std::vector<REPLAY_RECORD> base = test::allRecords(stopped.replay);
    size_t touchAt = 0;
    while (touchAt < base.size() && base[touchAt].nKind != REPLAY_RECORD::KIND_INPUT)
        ++touchAt;
    ASSERT_LT(touchAt, base.size());
    size_t pastCut = 0;
    while (pastCut < base.size() && base[pastCut].nStep <= 1130)
        ++pastCut;
    ASSERT_LT(pastCut, base.size());
    size_t laterStep = 1;
    while (laterStep < base.size() && base[laterStep].nStep == base[laterStep - 1].nStep)
        ++laterStep;
    ASSERT_LT(laterStep + 1, base.size());
    auto name = [](size_t index) {
        return "record " + std::to_string(index + 1);
    };
    eng::InputEvent space;
    space.type = eng::InputEvent::Type::Key;
    space.key = eng::KeyCode::Space;
    eng::InputEvent tilt;
    tilt.type = eng::InputEvent::Type::Acceleration;
    tilt.acceleration = {0.5, std::numeric_limits<double>::infinity(), -1, 3};

    const struct {
        const char* name;
        std::string bytes;
        int code;
        std::string line;
    } cases[] = {
        {"untouched", encodeReplay(stopped.replay), 0,
         verifiedLine(stopped.replay, 21, "unfinished", stopped.report.nScore)},
        {"no hashes",
         records(stopped,
                 [](auto& v) {
                     std::erase_if(v, [](const REPLAY_RECORD& r) {
                         return r.nKind == REPLAY_RECORD::KIND_HASH;
                     });
                 }),
         2, prefix + "the replay holds no state hash: it cannot be verified"},
        {"a hash taken out", records(stopped, [&](auto& v) { eraseHashAt(v, 600); }), 2,
         prefix + "the replay holds no state hash for step 600: it cannot be verified"},
        {"no hash at the end", records(stopped, [&](auto& v) { eraseHashAt(v, 1230); }), 2,
         prefix + "the replay does not end with a state hash at its last step (1230): it "
                  "cannot be verified"},
        {"a hash changed",
         records(stopped,
                 [](auto& v) {
                     for (REPLAY_RECORD& r : v)
                         if (r.nKind == REPLAY_RECORD::KIND_HASH && r.nStep == 600)
                             r.nHash ^= 1;
                 }),
         1, "replay: the battle differs from the recording at step 600"},
        {"more steps claimed than played", edited(stopped, [](REPLAY& r) { r.nSteps += 100; }), 2,
         prefix + "the replay holds no state hash for step 1260: it cannot be verified"},
        {"fewer steps claimed than recorded", edited(stopped, [](REPLAY& r) { r.nSteps -= 100; }),
         2,
         prefix + name(pastCut) + " at step " + std::to_string(base[pastCut].nStep) +
             " lies after the last step (1130)"},
        {"a won battle claimed to go on",
         [&] {
             // As a longer battle would end: another interval, with its hashes.
             REPLAY r = won.replay;
             r.nSteps = wonAt + 60;
             for (uint32_t step = (wonAt / 60 + 1) * 60; step < r.nSteps; step += 60)
                 r.records.append(test::hashRecord(step, 1));
             r.records.append(test::hashRecord(r.nSteps, 1));
             return encodeReplay(r);
         }(),
         1,
         "replay: the battle was over at step " + std::to_string(wonAt) +
             ", the recording goes on to step " + std::to_string(wonAt + 60)},
        {"a short play claimed to be over", edited(stopped, [](REPLAY& r) { r.nEnd = END_OVER; }),
         1, "replay: the recording ends with the battle over at step 1230, but the battle goes on"},
        {"a battle over claimed to have stopped",
         edited(won, [](REPLAY& r) { r.nEnd = END_STOPPED; }), 1,
         "replay: the battle was over at step " + std::to_string(wonAt) +
             ", the recording says it went on"},
        {"a leave that did not leave",
         [&] {
             REPLAY r = stopped.replay;
             r.records.append(test::inputRecord(1230, space));
             r.nEnd = END_LEFT;
             return encodeReplay(r);
         }(),
         1, "replay: the recording ends with the battle left at step 1230, but it was not left"},
        {"the step count of no battle",
         edited(stopped, [](REPLAY& r) { r.nSteps = std::numeric_limits<uint32_t>::max(); }), 2,
         prefix + "the replay claims 4294967295 steps; a battle holds at most 432000 (two hours)"},
        {"a huge record count",
         frameReplayPayload(withRecordCount(stopped.replay, 33554432, 64), gameVersion()), 2,
         prefix + "the replay claims 33554432 records for 1230 steps in 64 bytes"},
        {"a touch that is not a number",
         records(stopped, [&](auto& v) { v[touchAt].event.point.x = nan; }), 2,
         prefix + name(touchAt) + " holds a touch point no screen gives"},
        {"a touch off any screen",
         records(stopped, [&](auto& v) { v[touchAt].event.point.y = 3e7f; }), 2,
         prefix + name(touchAt) + " holds a touch point no screen gives"},
        {"an infinite tilt",
         records(stopped,
                 [&](auto& v) { v.insert(v.begin(), test::inputRecord(v[0].nStep, tilt)); }),
         2, prefix + "record 1 holds a tilt reading no sensor gives"},
        {"steps going backwards",
         records(stopped, [&](auto& v) { v[laterStep + 1].nStep = v[laterStep].nStep - 1; }), 2,
         prefix + name(laterStep + 1) + " goes back to an earlier step"},
        {"a key no keyboard has",
         records(stopped,
                 [&](auto& v) {
                     eng::InputEvent strange = space;
                     strange.key = static_cast<eng::KeyCode>(eng::KEY_CODE_COUNT);
                     v.insert(v.begin(), test::inputRecord(0, strange));
                 }),
         2, prefix + "record 1 holds an unknown key (code 11)"},
        {"a bomb claiming 4 GB", withPayloadSize(encodeReplay(stopped.replay), 0xffffffffu), 2,
         prefix + "the replay claims 4294967295 bytes of records; a battle holds at most 33554432"},
        {"a bomb of 32 MB of nothing",
         frameReplayPayload(std::string(MAX_REPLAY_PAYLOAD, '\0'), gameVersion()), 2,
         prefix + "the replay is damaged (a set-up the game cannot hold)"},
        {"a stream longer than it claims", withPayloadSize(encodeReplay(stopped.replay), 100), 2,
         prefix + "the replay is damaged (its records do not unpack to the size it gives)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OUTCOME got = verdictOf(c.bytes, file);
        EXPECT_EQ(got.nCode, c.code);
        EXPECT_EQ(got.strLine, c.line);
    }
    fs::remove(file);
}
