// korvanta: the game. With a display it opens the window; without one (or
// with --headless) it runs the battle headless and reports what happened.

#include "app/AssetPack.h"
#include "app/GameApp.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/ReplayRun.h"
#include "replay/ReplayRecorder.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#ifdef KORVANTA_BOARD_MODULE
#include "app/desktop/BoardClient.h"
#endif
#ifdef KORVANTA_HAS_SDL
#include "app/desktop/DesktopModules.h"

namespace {
/// Screenshots are taken at the window's size.
constexpr int SHOT_WIDTH = 360, SHOT_HEIGHT = 600;
} // namespace
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef KORVANTA_BOARD_MODULE
    if (isBoardSubmit(args))
        return runBoardSubmit(args);
#endif
    OptionsResult parsed = parseOptions(args);
    if (!parsed.bOk) {
        // One line, the same the browser's page shows for its address.
        std::fprintf(stderr, "korvanta: %s\n", parsed.strError.c_str());
        return 2;
    }
    Options options = parsed.options;
    if (options.bHelp) {
        std::fputs(usageText().c_str(), stdout);
#ifdef KORVANTA_BOARD_MODULE
        std::fputs(boardUsageText(), stdout);
#endif
        return 0;
    }
    if (options.strAssets.empty())
        options.strAssets = KORVANTA_ASSET_DIR;
    eng::FileUtils::get().setResourceRoot(options.strAssets);
    // Without its pack the game can show nothing: one line says why, in a
    // window as headless, and the program ends.
    // A machine's check of a battle (the scoreboard's) draws nothing it was
    // not asked for: no screenshot, and the pictures' pixels stay unread.
    if (options.bVerdictJson && !options.bScreenshotGiven)
        options.strScreenshot.clear();
    const PACK_CHECK check =
        options.bVerdictJson ? PACK_CHECK::PICTURE_SIGNATURES : PACK_CHECK::WHOLE;
    if (const std::string problem = findAssetPackProblem(options.strAssets, check);
        !problem.empty()) {
        std::fprintf(stderr, "korvanta: %s\n", problem.c_str());
        return ASSET_PACK_UNUSABLE;
    }
    seedRandomDraws(options);
    REPLAY replay;
    const bool playback = !options.strReplay.empty();
#ifdef KORVANTA_BOARD_MODULE
    // A battle on a scoreboard is fetched first, then played as any file.
    CFetchedReplay fetched;
    if (playback && isBoardAddress(options.strReplay)) {
        if (!fetched.fetch(options.strReplay))
            return REPLAY_UNREADABLE;
        options.strReplay = fetched.path();
    }
#endif
    // With --verdict-json stdout holds the verdict alone; the rest goes to stderr.
    std::ostream& report = options.bVerdictJson ? std::cerr : std::cout;
    REPLAY_VERDICT verdict;
    if (playback && !loadReplay(options.strReplay, replay, std::cerr, &verdict)) {
        if (options.bVerdictJson)
            std::cout << verdictJson(verdict) << std::endl;
        return REPLAY_UNREADABLE;
    }

    ScreenshotWriter screenshot;
#ifdef KORVANTA_HAS_SDL
    // The window's libraries are loaded only when a display is named.
    if (!options.bHeadless && displayNamed()) {
        const WINDOW_MODULE* window = loadWindowModule();
        if (window && window->hasDisplay()) {
            const int code =
                window->play(options, playback ? &replay : nullptr, playback ? &verdict : nullptr);
            if (playback && options.bVerdictJson)
                std::cout << verdictJson(verdict) << std::endl;
            return code;
        }
    }
    screenshot = [](const std::string& path) {
        const SHOT_MODULE* shot = loadShotModule();
        return shot && shot->saveScreenshot(path, SHOT_WIDTH, SHOT_HEIGHT);
    };
#endif
    if (playback) {
        const int code = playReplayHeadless(replay, screenshot, report, nullptr,
                                            options.strScreenshot, &verdict);
        if (options.bVerdictJson)
            std::cout << verdictJson(verdict) << std::endl;
        return code;
    }
    // No display: the demo plays itself unless told to run headless only.
    if (!options.bHeadless)
        options.bAutoplay = true;
    // A screenshot asked for by name that cannot be written fails the run,
    // as a --record file does; the default one is only reported.
    bool shotFailed = false;
    ScreenshotWriter asked = screenshot;
    if (screenshot && options.bScreenshotGiven)
        asked = [&screenshot, &shotFailed](const std::string& path) {
            shotFailed = !screenshot(path);
            return !shotFailed;
        };
    const int code = runHeadlessRecorded(options, asked, std::cout);
    // The screenshot's writer has said why, in one line.
    return code == 0 && shotFailed ? RECORD_UNWRITABLE : code;
}
