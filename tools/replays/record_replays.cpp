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

/// One recorded battle: who flies it, where, and when the recording stops.
struct BATTLE {
    const char* name;
    const char* intent; ///< what it shows, as printed
    int nMission;
    int nFighter; ///< 1 to 6
    long nSeed;
    std::optional<BATTLE_SCRIPT> script; ///< none: the autoplay pilot flies
    float fDifficulty = 0;
    bool bTilt = false;            ///< steering by tilt
    bool bDesktop = false;         ///< mouse and keyboard: leaving the window pauses
    uint64_t nFrames = 0;          ///< 0: to the end of the mission
    bool bOneEndlessCycle = false; ///< stops 10 s after the first endless boss falls
    int nUpgrade = 5; ///< points in each of speed, armour, attack and bonus (5 at first run)
    uint64_t nBossFrames = 0; ///< stops this long into the boss fight (0: does not)
};

// The pilot flies the boss fights with a fully upgraded fighter, so the
// fights are short and end with the boss beaten.
const BATTLE BATTLES[] = {
    {"m1-won-pilot", "mission 1 won, the commandos beaten", 1, 1, 7, std::nullopt},
    {"m2-boss-pilot", "the second boss", 2, 2, 3, std::nullopt, 0, false, false, 0, false, 20},
    {"m3-boss-pilot", "the third boss", 3, 3, 5, std::nullopt, 0, false, false, 0, false, 20},
    {"m4-boss-pilot", "the fourth boss", 4, 4, 11, std::nullopt, 0, false, false, 0, false, 20},
    {"m5-boss-pilot", "the fifth boss", 5, 5, 13, std::nullopt, 0, false, false, 0, false, 20},
    {"m6-boss-pilot", "the sixth boss", 6, 6, 17, std::nullopt, 0, false, false, 0, false, 20},
    {"m7-boss-pilot", "40 s of the seventh boss and its drones", 7, 1, 19, std::nullopt, 0, false,
     false, 0, false, 20, 2400},
    {"m8-endless-cycle-pilot", "one endless cycle and the next waves", 8, 2, 23, std::nullopt, 0,
     false, false, 0, true, 20},
    {"m6-lost-finger", "a lost battle, a scripted finger that pauses and bombs", 6, 1, 29,
     BATTLE_SCRIPT{true, false, true, false}, 1.0f},
    {"m3-tilt-away", "tilt steering, pauses and a focus loss on the desktop", 3, 4, 31,
     BATTLE_SCRIPT{false, true, true, true}, 0.5f, true, true, 3600},
};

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
                     if (b.bOneEndlessCycle)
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
