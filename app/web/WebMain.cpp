// korvanta in the browser. The page address carries the same choices as the
// command line: ?autoplay=1&mission=N&fighter=F&seed=S&frames=K starts that
// battle with the autoplay pilot, and &speed=max runs it without drawing, as
// fast as the browser allows, and prints the headless report on the console;
// &record=NAME keeps the battle as a replay (app/web/PageReplay.h),
// ?replay=NAME verifies a recorded one and ?watch=URL plays one to watch
// (app/web/PageWatch.h). Without them the page opens on the main menu.

#include "app/GameApp.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/PageAddress.h"
#include "app/ReplayRun.h"
#include "app/web/PageApp.h"
#include "app/web/PageBoard.h"
#include "app/web/PageReplay.h"
#include "app/web/PageStatus.h"
#include "app/web/PageWatch.h"
#include "engine/settings.h"
#include "engine/web.h"
#include "replay/ReplayRecorder.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

/// A part of the page's address: "search" (the query) or "origin".
// clang-format off
EM_JS(char*, pageLocation, (const char* part), {
    const text = window.location[UTF8ToString(part)];
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

std::string readPageLocation(const char* part) {
    char* raw = pageLocation(part);
    std::string text = raw;
    std::free(raw);
    return text;
}

/// The battle of `arg` (an Options it deletes) without drawing: its
/// headless report on the console and on the page.
void playWithoutDrawing(void* arg) {
    const std::unique_ptr<Options> options(static_cast<Options*>(arg));
    seedRandomDraws(*options);
    std::ostringstream out;
    runHeadlessRecorded(*options, nullptr, out);
    showPageReport("Mission " + std::to_string(options->nMission) + ", played without drawing",
                   out.str());
}

} // namespace

int main() {
    const PageOptions page =
        parsePageAddress(readPageLocation("search"), readPageLocation("origin"));
    for (const std::string& problem : page.vProblems)
        printConsoleLines("korvanta: " + problem);
    // As the command line, a bad value starts nothing: no battle, no report
    // that could not be repeated.
    if (!page.strRefused.empty()) {
        showPageReport("The game was not started", "korvanta: " + page.strRefused);
        return 2;
    }
    Options options = page.options;
    eng::FileUtils::get().setResourceRoot("/assets");
    if (page.bWatch) {
        watchBattle(options.strReplay);
        return 0;
    }
    if (!options.strReplay.empty()) {
        verifyReplayBesideThePage(options.strReplay);
        return 0;
    }
    if (!options.strRecord.empty())
        options.strRecord = recordedReplayPath(options.strRecord);
    if (page.bSpeedMax && options.bAutoplay) {
        // The battle holds the page's only thread until it ends: the page
        // first gets a moment to say so.
        showPageBusy("Playing mission " + std::to_string(options.nMission) + " without drawing…");
        constexpr int SAY_IT_FIRST_MS = 50;
        emscripten_async_call(playWithoutDrawing, new Options(options), SAY_IT_FIRST_MS);
        return 0;
    }
    seedRandomDraws(options);

    // Progress and options persist in the browser; the autoplay demo plays on
    // a store of its own that is never written.
    auto settings =
        std::make_unique<eng::Settings>(options.bAutoplay ? std::string() : eng::webSettingsPath());
    settings->setFlushHook(eng::syncWebStorage);
    if (!settings->quarantinedPath().empty())
        eng::syncWebStorage(); // the damaged copy is kept aside in storage too
    eng::Director::get().setSettings(std::move(settings));

    // The browser calls the frames after main() returns: these live as long as the page.
    auto* platform = new eng::WebPlatform(options.nFrames);
    // The player's battles are kept in the browser's storage beside the
    // settings, as the desktop keeps them in its data directory; the demo's
    // store is never written, nor are its battles kept.
    const std::string keep =
        options.bAutoplay
            ? std::string()
            : std::filesystem::path(eng::webSettingsPath()).replace_filename("replays").string();
    auto* recorder = new CReplayRecorder(options.strRecord, keep);
    recorder->setAutoplay(options.bAutoplay);
    recorder->setWrittenHook([keep] {
        eng::syncWebStorage();
        if (!keep.empty())
            offerKeptBattles(keep);
    });
    if (!keep.empty())
        offerKeptBattles(keep); // those a board did not take last time
    GameApp* app = options.bBattle || options.bAutoplay
                       ? new PageApp(GameApp::Launch{options.nMission, options.nFighter - 1,
                                                     options.bAutoplay})
                       : new PageApp();
    publishPageStatus(*platform);
    return platform->run(*app);
}
