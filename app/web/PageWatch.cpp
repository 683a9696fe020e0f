#include "app/web/PageWatch.h"

#include "app/GameApp.h"
#include "app/web/PageStatus.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "engine/web.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

/// The game as a watched playback runs it: the recorded trips to the
/// background reach the game through the player, while the viewer's own
/// (another tab in front) only hold the playback, which the page stops
/// stepping meanwhile, and its music.
class CWatchApp : public eng::Application {
public:
    explicit CWatchApp(GameApp& game) : m_game(game) {}
    void setSurfaceAttributes(eng::SurfaceAttributes& a) override {
        m_game.setSurfaceAttributes(a);
    }
    bool onLaunched() override { return m_game.onLaunched(); }
    void onEnterBackground() override {
        eng::Audio& audio = eng::Director::get().audio();
        m_bMusicWasPlaying = audio.isMusicPlaying();
        audio.pauseMusic();
    }
    void onEnterForeground() override {
        if (m_bMusicWasPlaying)
            eng::Director::get().audio().resumeMusic();
    }

private:
    GameApp& m_game;
    bool m_bMusicWasPlaying = false;
};

/// A battle being watched, with all that plays it; it lives as long as the page.
struct WATCH {
    std::string strUrl;
    REPLAY replay;
    std::unique_ptr<GameApp> pGame;
    std::unique_ptr<CReplayPlayer> pPlayer;
    std::unique_ptr<CWatchApp> pApp;
    std::unique_ptr<eng::WebPlatform> pPlatform;
    bool bOver = false;
    int nCode = 0;
    std::string strVerdict;
};

// clang-format off
EM_JS(void, tellPageWatching, (void* watch), {
    Module.korvantaWatch = () => {
        const text = Module._korvanta_watch_status(watch);
        const status = JSON.parse(UTF8ToString(text));
        Module._free(text);
        return status;
    };
    Module.korvantaWatchSpeed = times => Module._korvanta_watch_speed(watch, times);
    if (Module.onWatch)
        Module.onWatch();
});
// clang-format on

// clang-format off
EM_JS(void, tellPageWatchEnded, (const char* verdict, int code), {
    if (Module.onWatchEnded)
        Module.onWatchEnded(UTF8ToString(verdict), code);
});
// clang-format on

/// The playback reached its end (the recording's last step, or the battle
/// was left as recorded): the verdict is told, the sound stops, and the last
/// frame stays on the canvas.
void ended(WATCH& watch) {
    watch.pPlayer->finish();
    watch.bOver = true;
    watch.nCode = watch.pPlayer->exitCode();
    watch.strVerdict = watch.pPlayer->verdictText();
    eng::Director::get().audio().shutdown();
    printConsoleLines(watch.strVerdict);
    tellPageWatchEnded(watch.strVerdict.c_str(), watch.nCode);
}

void play(WATCH& watch) {
    // A playback books nothing: it plays on a store of its own.
    eng::Director::get().setSettings(std::make_unique<eng::Settings>(std::string()));
    const REPLAY_SETUP& setup = watch.replay.setup;
    watch.pGame = std::make_unique<GameApp>(GameApp::Launch{setup.nMission, setup.nFighter, false});
    watch.pPlayer = std::make_unique<CReplayPlayer>(watch.replay, watch.pGame.get(), true, false);
    watch.pApp = std::make_unique<CWatchApp>(*watch.pGame);
    watch.pPlatform = std::make_unique<eng::WebPlatform>();
    // The player ends the director's run when the playback is over; ended
    // here, as a run with a limit, it keeps its last frame on the canvas
    // instead of handing the page to the farewell.
    WATCH* self = &watch;
    watch.pPlatform->setFrameHook([self](uint64_t) {
        if (!self->pPlayer->isComplete())
            return true;
        ended(*self);
        return false;
    });
    watch.pPlayer->prepare();
    publishPageStatus(*watch.pPlatform);
    if (watch.pPlatform->run(*watch.pApp) == 0)
        tellPageWatching(&watch);
}

void refuse(const std::string& url, const std::string& why) {
    showPageReport("The battle cannot be watched", "korvanta: " + url + ": " + why);
}

void fetched(unsigned, void* arg, void* data, unsigned size) {
    std::unique_ptr<WATCH> watch(static_cast<WATCH*>(arg));
    std::string error;
    // A file the command line would refuse unplayed is not shown either.
    if (!decodeReplay(std::string(static_cast<const char*>(data), size), watch->replay, error) ||
        !checkReplay(watch->replay, error)) {
        refuse(watch->strUrl, error);
        return;
    }
    play(*watch.release()); // from here on it lives as long as the page
}

void notFetched(unsigned, void* arg, int status, const char* statusText) {
    const std::unique_ptr<WATCH> watch(static_cast<WATCH*>(arg));
    refuse(watch->strUrl,
           "cannot be fetched (HTTP " + std::to_string(status) +
               (statusText && *statusText ? std::string(" ") + statusText : std::string()) + ")");
}

} // namespace

extern "C" {
/// The watch's status as a malloc'd JSON text; the page frees it.
EMSCRIPTEN_KEEPALIVE char* korvanta_watch_status(const WATCH* watch) {
    nlohmann::json status = {{"url", watch->strUrl},
                             {"speed", watch->pPlatform->speed()},
                             {"steps", watch->replay.nSteps},
                             {"over", watch->bOver},
                             {"marker", nullptr}};
    if (const eng::Sprite* marker = watch->pPlayer->getTouchMarker().get())
        status["marker"] = {{"x", marker->getPositionX()},
                            {"y", marker->getPositionY()},
                            {"shown", marker->isVisible()}};
    if (watch->bOver) {
        status["code"] = watch->nCode;
        status["verdict"] = watch->strVerdict;
    }
    return textForPage(status.dump());
}

/// Game time at `times` the page's clock (1, 2 or 4 from the page's controls).
EMSCRIPTEN_KEEPALIVE void korvanta_watch_speed(WATCH* watch, int times) {
    watch->pPlatform->setSpeed(times);
}
}

void watchBattle(const std::string& url) {
    showPageBusy("Fetching the battle " + url + "…");
    auto* watch = new WATCH;
    watch->strUrl = url;
    emscripten_async_wget2_data(url.c_str(), "GET", "", watch, 1, fetched, notFetched, nullptr);
}
