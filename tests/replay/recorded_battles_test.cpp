// What each recorded battle in tests/data/replays is kept for. CTest plays
// every one back and says only whether it still verifies; these say what a
// battle shows, so a recording that no longer shows it (a re-recording that
// lost it, a change that took it away) is named for what went.

#include "app/ReplayRun.h"
#include "common/Random.h"
#include "replay/replay_fixtures.h"
#include "state/GlobalData.h"
#include "tools/replays/BattleWatch.h"

#include "engine/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

REPLAY readRecorded(const std::string& name) {
    REPLAY replay;
    std::string error;
    EXPECT_TRUE(readReplayFile(std::string(KORVANTA_TEST_DATA) + "/replays/" + name + ".kvr",
                               replay, error))
        << error;
    return replay;
}

/// Plays `replay` headless; `kind`, when given, is watched meanwhile.
REPLAY_VERDICT playWatching(const REPLAY& replay, std::optional<WATCH_KIND> kind,
                            bool* seen = nullptr) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    CommonUtil::setRandomSeed(1);
    std::unique_ptr<CBattleWatch> watch;
    if (kind)
        watch = std::make_unique<CBattleWatch>(*kind);
    std::ostringstream out;
    REPLAY_VERDICT verdict;
    playReplayHeadless(replay, nullptr, out, nullptr, "", &verdict);
    if (seen)
        *seen = watch && watch->seen();
    return verdict;
}

} // namespace

TEST(RecordedBattles, EachShowsWhatItIsKeptFor) {
    const struct {
        const char* name;
        WATCH_KIND watch;
    } battles[] = {
        {"m7-second-stage-pilot", WATCH_SEVENTH_BOSS_STAGE_TWO},
        {"m8-endless-two-bosses-pilot", WATCH_ENDLESS_SECOND_BOSS},
        {"m4-held-item-pilot", WATCH_HELD_ITEM_DOUBLE_TAP},
        {"m3-bomb-boss-pilot", WATCH_BOMB_ON_BOSS},
        {"m2-laser-shield", WATCH_LASER_THROUGH_SHIELD},
        {"m1-helicopter-ram", WATCH_HELICOPTER_RAM},
    };
    for (const auto& b : battles) {
        SCOPED_TRACE(b.name);
        const REPLAY replay = readRecorded(b.name);
        bool seen = false;
        const REPLAY_VERDICT verdict = playWatching(replay, b.watch, &seen);
        EXPECT_EQ(verdict.nKind, VERDICT_VERIFIED) << verdict.strReason;
        EXPECT_TRUE(seen) << b.name << " no longer shows " << CBattleWatch::describe(b.watch);
    }
}

TEST(RecordedBattles, TheWindowBattlesHoldWhatTheDesktopGaveThem) {
    using Type = eng::InputEvent::Type;
    using eng::KeyCode;
    const struct {
        const char* name;
        REPLAY_END end;
        const char* result;
        std::vector<KeyCode> keys; ///< released keys the battle must hold
        bool mouse;                ///< the mouse's own touch (id 0): down, dragged, up
        bool tilt;                 ///< the arrows as tilt readings, every step
    } battles[] = {
        {"window-mouse", END_OVER, "lost", {}, true, false},
        {"window-keys",
         END_LEFT,
         "left",
         {KeyCode::Space, KeyCode::Pause, KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down,
          KeyCode::Back, KeyCode::Return},
         false,
         true},
    };
    for (const auto& b : battles) {
        SCOPED_TRACE(b.name);
        const REPLAY replay = readRecorded(b.name);
        EXPECT_TRUE(replay.setup.bDesktopInput);
        EXPECT_EQ(replay.nEnd, b.end);
        const std::vector<REPLAY_RECORD> records = test::allRecords(replay);
        auto has = [&](auto pred) {
            return std::any_of(records.begin(), records.end(), pred);
        };
        for (KeyCode k : b.keys)
            EXPECT_TRUE(has([k](const REPLAY_RECORD& r) {
                return r.nKind == REPLAY_RECORD::KIND_INPUT && r.event.type == Type::Key &&
                       r.event.key == k;
            })) << "key "
                << static_cast<int>(k);
        for (Type t : {Type::TouchBegan, Type::TouchMoved, Type::TouchEnded})
            EXPECT_EQ(has([t](const REPLAY_RECORD& r) {
                          return r.nKind == REPLAY_RECORD::KIND_INPUT && r.event.type == t &&
                                 r.event.id == 0;
                      }),
                      b.mouse)
                << "mouse " << static_cast<int>(t);
        // The desktop reads the arrows once a step, as a phone's sensor reports.
        const auto tilts =
            std::count_if(records.begin(), records.end(), [](const REPLAY_RECORD& r) {
                return r.event.type == Type::Acceleration && r.nKind == REPLAY_RECORD::KIND_INPUT &&
                       (r.event.acceleration.x != 0 || r.event.acceleration.y != 0);
            });
        EXPECT_EQ(tilts > 0, b.tilt);
        for (auto kind : {REPLAY_RECORD::KIND_BACKGROUND, REPLAY_RECORD::KIND_FOREGROUND})
            EXPECT_TRUE(has([kind](const REPLAY_RECORD& r) { return r.nKind == kind; }))
                << "the focus loss";
        const REPLAY_VERDICT verdict = playWatching(replay, std::nullopt);
        EXPECT_EQ(verdict.nKind, VERDICT_VERIFIED) << verdict.strReason;
        EXPECT_STREQ(battleResultName(verdict.summary.nResult), b.result);
    }
}
