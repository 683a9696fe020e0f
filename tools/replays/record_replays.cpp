// record_replays: records the battles kept in tests/data/replays, which CTest
// plays back to prove a change left gameplay alone. Run it (through
// tools/record-replays.sh) when a change means to alter gameplay; the diff
// of the files then shows it was meant.
//
//   record_replays ASSET_DIR OUT_DIR

#include "BattleScript.h"

#include "app/HeadlessRun.h"
#include "battle/GameScene.h"
#include "common/Random.h"
#include "replay/ReplayRecorder.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include "engine/engine.h"
#include "engine/headless.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

/// What a recorded battle is kept for; re-recording says so when a battle
/// no longer shows it (pick another seed then).
enum OUTCOME { WON, LOST, BOSS_FIGHT, ENDLESS_CYCLE, SCRIPTED };

/// One recorded battle: who flies it, where, and when the recording stops.
struct BATTLE {
    const char* name;
    const char* intent; ///< what it shows, as printed
    OUTCOME outcome;
    int nMission;
    int nFighter; ///< 1 to 6
    long nSeed;
    std::optional<BATTLE_SCRIPT> script = std::nullopt; ///< none: the autoplay pilot flies
    float fDifficulty = 0;
    int nUpgrade = 5;      ///< points in each of speed, armour, attack and bonus (5 at first run)
    bool bTilt = false;    ///< steering by tilt
    bool bDesktop = false; ///< mouse and keyboard: leaving the window pauses
    uint64_t nFrames = 0;  ///< 0: to the end of the mission
    uint64_t nBossFrames = 0; ///< stops this long into the boss fight (0: does not)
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
    {.name = "m8-endless-cycle-pilot",
     .intent = "one endless cycle and the next waves",
     .outcome = ENDLESS_CYCLE,
     .nMission = 8,
     .nFighter = 2,
     .nSeed = 23,
     .nUpgrade = 20},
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
};

/// Whether the battle just run showed what it is kept for.
bool showed(OUTCOME outcome, const HEADLESS_REPORT& report) {
    const CGlobalData& global = CGlobalData::getSingleton();
    switch (outcome) {
    case WON:
        return global.isLevelClear();
    case LOST:
        return !global.isLevelClear() && report.nState == GameScene::LEVEL_STATE_RESULT;
    case BOSS_FIGHT:
        return report.nState >= GameScene::LEVEL_STATE_BOSS;
    case ENDLESS_CYCLE:
        return global.getEndlessNum() > 0;
    case SCRIPTED:
        return true;
    }
    return false;
}

/// Ends the run once the first endless boss has fallen and the next waves
/// have run for ten seconds.
void stopAfterOneCycle() {
    auto since = std::make_shared<int>(-1);
    eng::Director::get().addFrameStartHook([since](uint64_t) {
        if (*since < 0 && CGlobalData::getSingleton().getEndlessNum() > 0)
            *since = 0;
        if (*since >= 0 && ++*since > 600)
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

bool recordBattle(const BATTLE& b, const std::string& assets, const std::string& outDir) {
    eng::HeadlessEngine engine(assets);
    CGlobalData& global = CGlobalData::getSingleton();
    global.reloadFromStore();
    global.setDifficultyVolume(b.fDifficulty);
    global.setGravityControl(b.bTilt);
    global.setTouchControl(!b.bTilt);
    global.setPlayerSpeed(b.nUpgrade);
    global.setPlayerArmor(b.nUpgrade);
    global.setPlayerAttack(b.nUpgrade);
    global.setPlayerBouns(b.nUpgrade);
    eng::Director::get().setInputKind(b.bDesktop ? eng::InputKind::Desktop : eng::InputKind::Touch);
    CommonUtil::setRandomSeed(b.nSeed);

    Options options;
    options.bHeadless = true;
    options.bAutoplay = !b.script;
    options.nMission = b.nMission;
    options.nFighter = b.nFighter;
    options.nFrames = b.nFrames;
    const std::string path = outDir + "/" + b.name + ".kvr";
    CReplayRecorder recorder(path, "");
    recorder.setAutoplay(options.bAutoplay);
    std::ostringstream out;
    HEADLESS_REPORT report;
    runHeadless(options, nullptr, out, &report,
                {[&b](eng::Application& app) {
                     if (b.script)
                         startBattleScript(*b.script, app);
                     if (b.outcome == ENDLESS_CYCLE)
                         stopAfterOneCycle();
                     if (b.nBossFrames)
                         stopIntoBossFight(b.nBossFrames);
                 },
                 [&recorder] {
                     recorder.finish();
                 }});
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::printf("%-24s %6llu bytes  %s\n", b.name, static_cast<unsigned long long>(ec ? 0 : size),
                b.intent);
    std::printf("%s", out.str().c_str());
    if (!showed(b.outcome, report)) {
        std::printf("record_replays: %s no longer shows %s: choose another seed\n", b.name,
                    b.intent);
        return false;
    }
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_replays ASSET_DIR OUT_DIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    bool ok = true;
    for (const BATTLE& b : BATTLES)
        ok = recordBattle(b, argv[1], argv[2]) && ok;
    return ok ? 0 : 1;
}
