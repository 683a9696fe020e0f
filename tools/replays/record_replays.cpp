// record_replays: records the battles kept in tests/data/replays, which CTest
// plays back to prove a change left gameplay alone. Run it (through
// tools/record-replays.sh) when a change means to alter gameplay; the diff
// of the files then shows it was meant.
//
//   record_replays ASSET_DIR OUT_DIR             every battle
//   record_replays ASSET_DIR OUT_DIR NAME        that battle only
//   record_replays ASSET_DIR OUT_DIR NAME --seeds FROM TO
//                  tries those seeds and names the ones that show what the
//                  battle is kept for (nothing is written)

#include "BattleScript.h"
#include "BattleWatch.h"

#include "app/HeadlessRun.h"
#include "battle/GameScene.h"
#include "combat/ItemKinds.h"
#include "common/Random.h"
#include "replay/ReplayRecorder.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include "engine/engine.h"
#include "engine/headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

/// What a recorded battle is kept for; re-recording says so when a battle
/// no longer shows it (pick another seed then).
enum OUTCOME { WON, LOST, BOSS_FIGHT, SCRIPTED, WATCHED };

/// One recorded battle: who flies it, where, and when the recording stops.
struct BATTLE {
    const char* name;
    const char* intent; ///< what it shows, as printed
    OUTCOME outcome;
    int nMission;
    int nFighter; ///< 1 to 6
    long nSeed;
    std::optional<BATTLE_SCRIPT> script = std::nullopt; ///< none: the autoplay pilot flies
    bool bPilot = false; ///< the pilot flies beside the script's fingers
    float fDifficulty = 0;
    int nUpgrade = 5;        ///< points in each of speed, armour, attack and bonus (5 at first run)
    bool bTilt = false;      ///< steering by tilt
    bool bDesktop = false;   ///< mouse and keyboard: leaving the window pauses
    bool bHeldItems = false; ///< pickups are held, and let go with a double tap
    uint64_t nFrames = 0;    ///< 0: to the end of the mission
    uint64_t nBossFrames = 0; ///< stops this long into the boss fight (0: does not)
    std::optional<WATCH_KIND> watch = std::nullopt; ///< WATCHED: what it must show
    uint64_t nAfterSeen = 0; ///< stops this long after it was seen (0: does not)
};

// The pilot flies the boss fights with a fully upgraded fighter, so the
// fights are short and mostly end with the boss beaten.
const BATTLE BATTLES[] = {
    {.name = "m1-won-pilot",
     .intent = "mission 1 won, the commandos beaten",
     .outcome = WON,
     .nMission = 1,
     .nFighter = 1,
     .nSeed = 7},
    {.name = "m2-boss-pilot",
     .intent = "the second boss",
     .outcome = BOSS_FIGHT,
     .nMission = 2,
     .nFighter = 2,
     .nSeed = 3,
     .nUpgrade = 20},
    {.name = "m3-boss-pilot",
     .intent = "the third boss",
     .outcome = BOSS_FIGHT,
     .nMission = 3,
     .nFighter = 3,
     .nSeed = 5,
     .nUpgrade = 20},
    {.name = "m4-boss-pilot",
     .intent = "the fourth boss",
     .outcome = BOSS_FIGHT,
     .nMission = 4,
     .nFighter = 4,
     .nSeed = 11,
     .nUpgrade = 20},
    {.name = "m5-boss-pilot",
     .intent = "the fifth boss",
     .outcome = BOSS_FIGHT,
     .nMission = 5,
     .nFighter = 5,
     .nSeed = 13,
     .nUpgrade = 20},
    {.name = "m6-boss-pilot",
     .intent = "the sixth boss",
     .outcome = BOSS_FIGHT,
     .nMission = 6,
     .nFighter = 6,
     .nSeed = 17,
     .nUpgrade = 20},
    {.name = "m7-boss-pilot",
     .intent = "40 s of the seventh boss and its drones",
     .outcome = BOSS_FIGHT,
     .nMission = 7,
     .nFighter = 1,
     .nSeed = 19,
     .nUpgrade = 20,
     .nBossFrames = 2400},
    {.name = "m7-second-stage-pilot",
     .intent = "the seventh boss's second stage, its drones firing",
     .outcome = WATCHED,
     .nMission = 7,
     .nFighter = 2,
     .nSeed = 19,
     .nUpgrade = 20,
     .watch = WATCH_SEVENTH_BOSS_STAGE_TWO,
     .nAfterSeen = 900},
    {.name = "m8-endless-two-bosses-pilot",
     .intent = "the endless mission past its second boss",
     .outcome = WATCHED,
     .nMission = 8,
     .nFighter = 2,
     .nSeed = 23,
     .nUpgrade = 20,
     .nFrames = 60000,
     .watch = WATCH_ENDLESS_SECOND_BOSS,
     .nAfterSeen = 600},
    {.name = "m6-lost-finger",
     .intent = "a lost battle, a scripted finger that pauses and bombs",
     .outcome = LOST,
     .nMission = 6,
     .nFighter = 1,
     .nSeed = 29,
     .script = BATTLE_SCRIPT{true, false, true, false},
     .fDifficulty = 1.0f},
    {.name = "m3-tilt-away",
     .intent = "tilt steering, pauses and a focus loss on the desktop",
     .outcome = SCRIPTED,
     .nMission = 3,
     .nFighter = 4,
     .nSeed = 31,
     .script = BATTLE_SCRIPT{false, true, true, true},
     .fDifficulty = 0.5f,
     .bTilt = true,
     .bDesktop = true,
     .nFrames = 3600},
    {.name = "m4-held-item-pilot",
     .intent = "held pickups let go with double taps",
     .outcome = WATCHED,
     .nMission = 4,
     .nFighter = 3,
     .nSeed = 37,
     .script = BATTLE_SCRIPT{.bTouch = false, .bButtons = false, .bDoubleTap = true},
     .bPilot = true,
     .bHeldItems = true,
     .watch = WATCH_HELD_ITEM_DOUBLE_TAP,
     .nAfterSeen = 1200},
    {.name = "m3-bomb-boss-pilot",
     .intent = "a super bomb on the third boss",
     .outcome = WATCHED,
     .nMission = 3,
     .nFighter = 5,
     .nSeed = 41,
     .script = BATTLE_SCRIPT{.bTouch = false, .bButtons = false, .bBombBoss = true},
     .bPilot = true,
     .nUpgrade = 20,
     .watch = WATCH_BOMB_ON_BOSS,
     .nAfterSeen = 300},
    {.name = "m2-laser-shield",
     .intent = "a finger that takes a held shield into the second boss's lasers",
     .outcome = WATCHED,
     .nMission = 2,
     .nFighter = 1,
     .nSeed = 7,
     .script = BATTLE_SCRIPT{.bButtons = false,
                             .bDoubleTap = true,
                             .bHoldForLasers = true,
                             .nLetGo = ITEM_SHIELD_TAKEN,
                             .bSeekLasers = true},
     .nUpgrade = 20,
     .bHeldItems = true,
     .watch = WATCH_LASER_THROUGH_SHIELD,
     .nAfterSeen = 300},
    {.name = "m1-helicopter-ram",
     .intent = "a finger that rams a helicopter",
     .outcome = WATCHED,
     .nMission = 1,
     .nFighter = 2,
     .nSeed = 47,
     .script = BATTLE_SCRIPT{.bTouch = false, .bButtons = false, .bRam = true},
     .watch = WATCH_HELICOPTER_RAM,
     .nAfterSeen = 300},
};

/// Whether the battle just run showed what it is kept for.
bool showed(const BATTLE& b, const HEADLESS_REPORT& report, const CBattleWatch* watch) {
    const CGlobalData& global = CGlobalData::getSingleton();
    switch (b.outcome) {
    case WON:
        return global.isLevelClear();
    case LOST:
        return !global.isLevelClear() && report.nState == GameScene::LEVEL_STATE_RESULT;
    case BOSS_FIGHT:
        return report.nState >= GameScene::LEVEL_STATE_BOSS;
    case WATCHED:
        return watch && watch->seen();
    case SCRIPTED:
        return true;
    }
    return false;
}

/// Ends the run `frames` frames after `watch` first saw what it looks for.
void stopAfterSeen(const CBattleWatch* watch, uint64_t frames) {
    auto since = std::make_shared<uint64_t>(0);
    eng::Director::get().addFrameStartHook([watch, since, frames](uint64_t) {
        if (watch->seen() && ++*since > frames)
            eng::Director::get().end();
    });
}

/// Ends the run `frames` frames into the boss fight.
void stopIntoBossFight(uint64_t frames) {
    auto since = std::make_shared<uint64_t>(0);
    eng::Director::get().addFrameStartHook([since, frames](uint64_t) {
        GameScene* battle = findBattle(eng::Director::get().getRunningScene());
        if (battle && battle->getState() >= GameScene::LEVEL_STATE_BOSS && ++*since > frames)
            eng::Director::get().end();
    });
}

/// Records `b` flown with `seed` into `path` (empty: nowhere); prints what
/// happened unless `quiet`. True when it showed what it is kept for.
bool recordBattle(const BATTLE& b, long seed, const std::string& assets, const std::string& path,
                  bool quiet) {
    eng::HeadlessEngine engine(assets);
    CGlobalData& global = CGlobalData::getSingleton();
    global.reloadFromStore();
    global.setDifficultyVolume(b.fDifficulty);
    global.setGravityControl(b.bTilt);
    global.setTouchControl(!b.bTilt);
    global.setRunControl(!b.bHeldItems);
    global.setDoubleControl(b.bHeldItems);
    global.setPlayerSpeed(b.nUpgrade);
    global.setPlayerArmor(b.nUpgrade);
    global.setPlayerAttack(b.nUpgrade);
    global.setPlayerBouns(b.nUpgrade);
    eng::Director::get().setInputKind(b.bDesktop ? eng::InputKind::Desktop : eng::InputKind::Touch);
    CommonUtil::setRandomSeed(seed);

    Options options;
    options.bHeadless = true;
    options.bAutoplay = !b.script || b.bPilot;
    options.nMission = b.nMission;
    options.nFighter = b.nFighter;
    options.nFrames = b.nFrames;
    CReplayRecorder recorder(path, "");
    recorder.setAutoplay(options.bAutoplay);
    std::unique_ptr<CBattleWatch> watch;
    std::ostringstream out;
    HEADLESS_REPORT report;
    HEADLESS_HOOKS hooks;
    hooks.beforeRun = [&](eng::Application& app) {
        if (b.script)
            startBattleScript(*b.script, app);
        if (b.watch)
            watch = std::make_unique<CBattleWatch>(*b.watch);
        if (watch && b.nAfterSeen)
            stopAfterSeen(watch.get(), b.nAfterSeen);
        if (b.nBossFrames)
            stopIntoBossFight(b.nBossFrames);
    };
    hooks.afterRun = [&recorder] {
        recorder.finish();
    };
    runHeadless(options, nullptr, out, &report, hooks);
    const bool shown = showed(b, report, watch.get());
    if (quiet)
        return shown;
    std::error_code ec;
    const auto size = path.empty() ? 0 : std::filesystem::file_size(path, ec);
    std::printf("%-28s %6llu bytes  %s\n", b.name, static_cast<unsigned long long>(ec ? 0 : size),
                b.intent);
    if (watch && watch->seen())
        std::printf("shown at step %llu\n", static_cast<unsigned long long>(watch->seenAt()));
    std::printf("%s", out.str().c_str());
    if (!shown)
        std::printf("record_replays: %s no longer shows %s: choose another seed "
                    "(record_replays ASSETS OUT %s --seeds 1 200)\n",
                    b.name, b.intent, b.name);
    return shown && !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4 && argc != 7) {
        std::fprintf(stderr, "usage: record_replays ASSET_DIR OUT_DIR [NAME [--seeds FROM TO]]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    const char* only = argc >= 4 ? argv[3] : nullptr;
    bool ok = true, found = false;
    for (const BATTLE& b : BATTLES) {
        if (only && std::strcmp(only, b.name) != 0)
            continue;
        found = true;
        if (argc == 7) {
            for (long seed = std::atol(argv[5]); seed <= std::atol(argv[6]); ++seed)
                if (recordBattle(b, seed, argv[1], "", true))
                    std::printf("%s shows %s with seed %ld\n", b.name, b.intent, seed);
            continue;
        }
        const std::string path = std::string(argv[2]) + "/" + b.name + ".kvr";
        ok = recordBattle(b, b.nSeed, argv[1], path, false) && ok;
    }
    if (!found)
        std::fprintf(stderr, "record_replays: no battle named %s\n", only);
    return ok && found ? 0 : 1;
}
