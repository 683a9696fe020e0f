// The window module: the game in a window on the desktop platform, with the
// player's own store and recordings of the player's battles.

#include "app/GameApp.h"
#include "app/ReplayRun.h"
#include "app/desktop/DesktopModules.h"
#include "engine/desktop.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "replay/ReplayRecorder.h"

#include <iostream>
#include <memory>

namespace {

int playInWindow(const Options& options, const REPLAY* replay, REPLAY_VERDICT* verdict) {
    if (replay) {
        // A playback books nothing: it plays on a store of its own.
        eng::Director::get().setSettings(std::make_unique<eng::Settings>(std::string()));
        eng::DesktopPlatform platform;
        return playReplayOn(platform, *replay, options.bVerdictJson ? std::cerr : std::cout,
                            verdict);
    }
    std::string error;
    if (!options.strRecord.empty() && !canWriteReplayFile(options.strRecord, error)) {
        std::cerr << "korvanta: " << error << '\n';
        return RECORD_UNWRITABLE;
    }
    // The player's own battles are kept; the pilot's are not the player's.
    std::unique_ptr<CReplayRecorder> recorder;
    if (!options.bAutoplay || !options.strRecord.empty())
        recorder = std::make_unique<CReplayRecorder>(
            options.strRecord,
            options.bAutoplay ? std::string() : CReplayRecorder::defaultKeepDirectory());
    if (recorder)
        recorder->setAutoplay(options.bAutoplay);
    // Progress and options persist in the player's own store. The autoplay
    // demo, like the headless one, plays on a store of its own that is never
    // written: the pilot's scores are not the player's. Left for the main
    // menu, the game goes on with the player's store.
    const std::string playerStore = eng::Settings::defaultPath();
    eng::Director::get().setSettings(
        std::make_unique<eng::Settings>(options.bAutoplay ? std::string() : playerStore));
    eng::DesktopPlatform platform;
    // The menus come first unless the command line names the battle.
    int code = 0;
    if (!options.bBattle && !options.bAutoplay) {
        GameApp menu;
        code = platform.run(menu);
    } else {
        GameApp app(GameApp::Launch{options.nMission, options.nFighter - 1, options.bAutoplay,
                                    playerStore});
        code = platform.run(app);
    }
    // Written while the battle still stands, before the window goes.
    if (recorder)
        recorder->finish();
    if (!options.strRecord.empty() && !recorder->fileWritten()) {
        std::cerr << "korvanta: "
                  << (recorder->fileOutcome().empty()
                          ? "no battle was played; " + options.strRecord + " was not written"
                          : recorder->fileOutcome())
                  << '\n';
        return RECORD_UNWRITABLE;
    }
    return code;
}

} // namespace

extern "C" const WINDOW_MODULE* korvantaWindowModule() {
    static const WINDOW_MODULE table{&eng::hasDisplay, &playInWindow};
    return &table;
}
