#include "app/web/PageWatch.h"

#include "app/GameApp.h"
#include "app/web/PageStatus.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/web.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayVerdict.h"

#include <emscripten/emscripten.h>

#include <memory>

namespace {

// clang-format off
/// The pace the page's watch controls ask for (web/board-page.js): 1, 2 or 4.
EM_JS(int, pageWatchSpeed, (), {
    const speed = globalThis.korvantaWatchSpeed;
    return speed === 2 || speed === 4 ? speed : 1;
});
// clang-format on

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// `text` with its %XX escapes (and '+' for space) turned back; empty when an escape is broken.
std::string decodeQueryValue(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] != '%')
            out += text[i];
        else {
            const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
            if (low < 0)
                return std::string();
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

/// The battle plays as it was recorded: the viewer's own trips to another tab
/// only hold the playback (the platform stops stepping), while the recorded
/// ones reach the game through the player.
class CWatchApp : public eng::Application {
public:
    explicit CWatchApp(GameApp& game) : m_game(game) {}
    void setSurfaceAttributes(eng::SurfaceAttributes& a) override {
        m_game.setSurfaceAttributes(a);
    }
    bool onLaunched() override { return m_game.onLaunched(); }
    void onEnterBackground() override {}
    void onEnterForeground() override {}

private:
    GameApp& m_game;
};

/// Everything a watched battle needs, kept as long as the page.
struct WATCHING {
    explicit WATCHING(REPLAY battle)
        : replay(std::move(battle)),
          game(GameApp::Launch{replay.setup.nMission, replay.setup.nFighter, false}),
          player(replay, &game, true, false), app(game) {}
    REPLAY replay;             // the player reads its records where they are
    eng::WebPlatform platform; // the current platform before the game is made
    GameApp game;
    CReplayPlayer player;
    CWatchApp app;
};

void fetched(unsigned, void* arg, void* data, unsigned size) {
    const std::unique_ptr<std::string> url(static_cast<std::string*>(arg));
    REPLAY replay;
    std::string error;
    if (!decodeReplay(std::string(static_cast<const char*>(data), size), replay, error) ||
        !checkReplay(replay, error)) {
        showPageReport("This battle cannot be watched", "korvanta: " + *url + ": " + error);
        return;
    }
    auto* watching = new WATCHING(std::move(replay)); // lives as long as the page
    watching->player.prepare();
    eng::WebPlatform& platform = watching->platform;
    platform.setFrameHook([watching](uint64_t) {
        watching->platform.setTimeScale(pageWatchSpeed());
        // The playback ends the game at the recording's end: its verdict on the console.
        if (eng::Director::get().isEnding()) {
            watching->player.finish();
            printConsoleLines(verdictLine(watching->player.verdict()));
        }
        return true;
    });
    publishPageStatus(platform);
    platform.run(watching->app);
}

void notFetched(unsigned, void* arg, int status, const char*) {
    const std::unique_ptr<std::string> url(static_cast<std::string*>(arg));
    showPageReport("This battle cannot be watched", "korvanta: " + *url +
                                                        ": cannot be fetched (HTTP " +
                                                        std::to_string(status) + ")");
}

} // namespace

std::string watchedBattle(const std::string& query) {
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        if (query.compare(start, 6, "watch=") == 0 && start + 6 <= end) {
            const std::string url = decodeQueryValue(query.substr(start + 6, end - start - 6));
            // A path on this site or a web address; never another scheme.
            const bool path = url.size() > 1 && url[0] == '/' && url[1] != '/';
            const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
            return path || web ? url : std::string();
        }
        start = end + 1;
    }
    return std::string();
}

void watchBattle(const std::string& url) {
    eng::FileUtils::get().setResourceRoot("/assets");
    // A watched battle books nothing: it plays on a store of its own.
    eng::Director::get().setSettings(std::make_unique<eng::Settings>(std::string()));
    showPageBusy("Fetching the battle…");
    emscripten_async_wget2_data(url.c_str(), "GET", "", new std::string(url), 1, fetched,
                                notFetched, nullptr);
}
