// korvanta: the game. With a display it opens the window; without one (or
// with --headless) it runs the battle headless and reports what happened.

#include "app/AssetPack.h"
#include "app/GameApp.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "common/CommonUtil.h"
#include "common/Random.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayRun.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#ifdef KORVANTA_HAS_SDL
#include "engine/desktop.h"

namespace {
/// Screenshots are taken at the window's size.
constexpr int SHOT_WIDTH = 360, SHOT_HEIGHT = 600;
} // namespace
#endif

int main(int argc, char** argv) {
    OptionsResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.bOk) {
        std::fprintf(stderr, "korvanta: %s\n%s", parsed.strError.c_str(), usageText().c_str());
        return 2;
    }
    Options options = parsed.options;
    if (options.bHelp) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.strAssets.empty())
        options.strAssets = KORVANTA_ASSET_DIR;
    eng::FileUtils::get().setResourceRoot(options.strAssets);
    // Without its pack the game can show nothing: one line says why, in a
    // window as headless, and the program ends.
    if (const std::string problem = findAssetPackProblem(options.strAssets); !problem.empty()) {
        std::fprintf(stderr, "korvanta: %s\n", problem.c_str());
        return ASSET_PACK_UNUSABLE;
    }
    CommonUtil::setRandomSeed(options.bSeeded ? options.nSeed
                                              : static_cast<long>(CommonUtil::getCurrentTime()));
    REPLAY replay;
    const bool playback = !options.strReplay.empty();
    if (playback && !loadReplay(options.strReplay, replay, std::cerr))
        return REPLAY_UNREADABLE;

    ScreenshotWriter screenshot;
#ifdef KORVANTA_HAS_SDL
    if (!options.bHeadless && eng::hasDisplay()) {
        if (playback) {
            // A playback books nothing: it plays on a store of its own.
            eng::Director::get().setSettings(std::make_unique<eng::Settings>(std::string()));
            eng::DesktopPlatform platform;
            return playReplayOn(platform, replay, std::cout);
        }
        // The player's own battles are kept, also those after the demo; the
        // pilot's are not the player's.
        CReplayRecorder recorder(options.strRecord, CReplayRecorder::defaultKeepDirectory());
        recorder.setAutoplay(options.bAutoplay);
        // Progress and options persist in the player's own store. The
        // autoplay demo, like the headless one, plays on a store of its own
        // that is never written: the pilot's scores are not the player's.
        // Left for the main menu, the game goes on with the player's store.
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
        recorder.finish();
        return code;
    }
    screenshot = [](const std::string& path) {
        return eng::saveScreenshot(path, SHOT_WIDTH, SHOT_HEIGHT);
    };
#endif
    if (playback)
        return playReplayHeadless(replay, screenshot, std::cout);
    // No display: the demo plays itself unless told to run headless only.
    if (!options.bHeadless)
        options.bAutoplay = true;
    return runHeadlessRecorded(options, screenshot, std::cout);
}
