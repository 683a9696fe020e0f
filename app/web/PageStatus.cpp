/*
 * Connects the running game with the page's script in both directions. The script pulls the
 * status: a function installed on Module calls the exported C function, parses the JSON text it
 * returns and frees it. The game pushes reports, busy notes and replay outcomes through small
 * JavaScript functions, which copy the C strings during the call. Reports and busy notes go to
 * handlers on Module and are dropped where the page has set none.
 */
#include "app/web/PageStatus.h"

#include "battle/GameScene.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/web.h"
#include "frontend/LevelScene.h"
#include "frontend/MainUIScene.h"
#include "frontend/MissionScene.h"
#include "frontend/SelectScene.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <emscripten/console.h>
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// The checks run in order and the first match wins: a scene holding both a GameScene and a
// MainUIScene is "battle".
const char* screenName(eng::Scene* scene) {
    if (!scene)
        return "none";
    if (eng::firstChildOf<GameScene>(scene))
        return "battle";
    if (eng::firstChildOf<MainUIScene>(scene))
        return "menu";
    if (eng::firstChildOf<SelectScene>(scene))
        return "fighters";
    if (eng::firstChildOf<LevelScene>(scene))
        return "missions";
    if (eng::firstChildOf<MissionScene>(scene))
        return "briefing";
    return "other";
}

// clang-format off
EM_JS(void, setPageReport, (const char* title, const char* text), {
    if (Module.onReport)
        Module.onReport(UTF8ToString(title), UTF8ToString(text));
});
// clang-format on

// clang-format off
EM_JS(void, setPageBusy, (const char* what), {
    if (Module.onBusy)
        Module.onBusy(UTF8ToString(what));
});
// clang-format on

// clang-format off
EM_JS(void, setReplayOutcome, (const char* name, int code, const char* verdict, double playMs), {
    Module.korvantaReplay = {name: UTF8ToString(name), code: code, verdict: UTF8ToString(verdict),
                             playMs: playMs};
});
// clang-format on

} // namespace

extern "C" {
/// The status as a malloc'd JSON text; the page frees it.
EMSCRIPTEN_KEEPALIVE char* korvanta_status(const eng::WebPlatform* platform) {
    eng::Director& director = eng::Director::get();
    eng::Scene* scene = director.getRunningScene();
    // Pairs that each start with a string make nlohmann build a JSON object here, not an array of
    // arrays.
    nlohmann::json status = {{"screen", screenName(scene)},
                             {"frames", director.logicFrames()},
                             {"paused", director.isPaused()},
                             {"animating", director.isAnimating()},
                             {"passMs", platform->lastPassMilliseconds()},
                             {"passSteps", platform->lastPassSteps()},
                             {"quads", director.lastFrame().quads().size()}};
    const CGlobalData& global = CGlobalData::getSingleton();
    status["options"] = {{"musicOff", global.isOpenMusic()}, {"tilt", global.isGravityControl()}};
    // These keys exist only during a battle, and "fighter", an [x, y] array, only while there is a
    // player sprite, so a script must test for them.
    if (GameScene* battle = eng::firstChildOf<GameScene>(scene)) {
        status["levelTime"] = battle->getLevelTime();
        status["state"] = battle->getState();
        if (CPlayerSprite* fighter = battle->getPlayer())
            status["fighter"] = {fighter->getPosition().x, fighter->getPosition().y};
    }
    return textForPage(status.dump());
}
}

char* textForPage(const std::string& text) {
    // One byte more than the text for the closing zero, which UTF8ToString stops at: "ab" takes 3
    // bytes. It must come from malloc because the script releases it with Module._free.
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The script's function keeps the platform's address, not a copy of its figures, so every call
// reads the current ones.
void publishPageStatus(const eng::WebPlatform& platform) {
    // clang-format off
    EM_ASM({
        const platform = $0;
        Module.korvantaStatus = () => {
            const text = Module._korvanta_status(platform);
            const status = JSON.parse(UTF8ToString(text));
            Module._free(text);
            return status;
        };
    }, &platform);
    // clang-format on
}

void printConsoleLines(const std::string& text) {
    // Empty lines inside the text are kept, but a final newline adds none: "a\n\nb\n" prints "a",
    // an empty line and "b".
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        emscripten_console_log(line.c_str());
}

void showPageReport(const std::string& title, const std::string& text) {
    printConsoleLines(text);
    setPageReport(title.c_str(), text.c_str());
}

void showPageBusy(const std::string& what) {
    setPageBusy(what.c_str());
}

// Each call replaces the whole object, so nothing of an earlier outcome remains.
void publishReplayOutcome(const std::string& name, int code, const std::string& verdict,
                          double playMs) {
    setReplayOutcome(name.c_str(), code, verdict.c_str(), playMs);
}
