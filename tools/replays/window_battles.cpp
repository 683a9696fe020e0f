// window_battles: records the window battles kept in tests/data/replays.
// Each is played in the desktop window from scripted SDL events, pushed into
// SDL's own queue at the start of each frame, so the recording holds what the
// window's real input path made of them: the mouse and keys through the
// desktop backend, the window losing focus, being resized and put into full
// screen. It runs on SDL's dummy video driver unless SDL_VIDEODRIVER names
// another (x11 under Xvfb), in real time: a minute or two a battle.
//
//   window_battles ASSET_DIR OUT_DIR [NAME]

#include "app/GameApp.h"
#include "battle/GameScene.h"
#include "common/CommonUtil.h"
#include "common/GameMath.h"
#include "common/Random.h"
#include "replay/BattleOutcome.h"
#include "replay/ReplayRecorder.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include "engine/desktop.h"
#include "engine/engine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// --- Events as SDL delivers them ---------------------------------------------

SDL_Window* gameWindow() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            return w;
    return nullptr;
}

Uint32 windowId() {
    SDL_Window* w = gameWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

/// A design point in the window's own units, as a mouse over it reports:
/// the show-all view of the window as it now is.
void windowPoint(eng::Vec2 design, int& x, int& y) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_Window* w = gameWindow();
    SDL_GetWindowSize(w, &ww, &wh);
    if (SDL_Renderer* r = SDL_GetRenderer(w); !r || SDL_GetRendererOutputSize(r, &pw, &ph) != 0)
        SDL_GetWindowSizeInPixels(w, &pw, &ph);
    const float scale = std::min(static_cast<float>(pw) / GameApp::DESIGN_WIDTH,
                                 static_cast<float>(ph) / GameApp::DESIGN_HEIGHT);
    const float left = (static_cast<float>(pw) - GameApp::DESIGN_WIDTH * scale) / 2;
    const float top = (static_cast<float>(ph) - GameApp::DESIGN_HEIGHT * scale) / 2;
    const float px = left + design.x * scale;
    const float py = top + (GameApp::DESIGN_HEIGHT - design.y) * scale;
    x = static_cast<int>(std::lround(px * static_cast<float>(ww) / static_cast<float>(pw)));
    y = static_cast<int>(std::lround(py * static_cast<float>(wh) / static_cast<float>(ph)));
}

void mouse(Uint32 type, eng::Vec2 design) {
    SDL_Event e{};
    e.type = type;
    int x = 0, y = 0;
    windowPoint(design, x, y);
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = windowId();
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void click(eng::Vec2 design) {
    mouse(SDL_MOUSEBUTTONDOWN, design);
    mouse(SDL_MOUSEBUTTONUP, design);
}

void key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    SDL_PushEvent(&e);
}

void press(SDL_Keycode sym) {
    key(sym, true);
    key(sym, false);
}

void focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

/// Away from the window for a while: the game runs no frames meanwhile, so
/// the way back is pushed from outside them.
void awayFor(Uint32 ms) {
    focus(false);
    std::thread([ms] {
        SDL_Delay(ms);
        focus(true);
    }).detach();
}

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

eng::Vec2 centreOf(const eng::Node* item) {
    const eng::Size size = item->getContentSize();
    return item->convertToWorldSpace({size.width / 2, size.height / 2});
}

// --- The battles -------------------------------------------------------------

/// What a script sees and remembers.
struct PLAYER {
    uint64_t n = 0;       ///< frames of the battle so far
    int64_t nOverAt = -1; ///< frame it was over
    bool bMouseDown = false;
    bool bLeft = false; ///< the battle is no longer on the screen
};

using SCRIPT = void (*)(PLAYER&, GameScene&);

/// The mouse steers: pressed, dragged to and fro, let go and pressed again;
/// it clicks pause and continue and the bomb; the window is resized, put into
/// full screen and back, and loses focus. Once the battle is over, Escape
/// leaves the result panel (after the recording's end).
void mouseScript(PLAYER& p, GameScene& b) {
    const uint64_t n = p.n;
    const float f = static_cast<float>(n);
    const eng::Vec2 at{240.0f + 190.0f * GameMath::sin(f * 0.019f),
                       140.0f + 80.0f * GameMath::sin(f * 0.011f)};
    auto letGo = [&] {
        if (p.bMouseDown)
            mouse(SDL_MOUSEBUTTONUP, at);
        p.bMouseDown = false;
    };
    const uint64_t phase = n % 900;
    if (p.nOverAt < 0) {
        if (phase == 20 && !p.bMouseDown) {
            mouse(SDL_MOUSEBUTTONDOWN, at);
            p.bMouseDown = true;
        } else if (phase == 860) {
            letGo();
        } else if (p.bMouseDown) {
            mouse(SDL_MOUSEMOTION, at);
        }
    }
    if (n == 400 || n == 460) {
        letGo();
        click(centreOf(n == 400 ? b.getPauseItem() : b.getContinueItem()));
    }
    if (n % 500 == 480 && b.getBombItem()->isVisible()) {
        letGo();
        click(centreOf(b.getBombItem()));
    }
    if (n == 700)
        SDL_SetWindowSize(gameWindow(), 420, 760);
    if (n == 1000 || n == 1150)
        press(SDLK_F11);
    if (n == 1300)
        SDL_SetWindowSize(gameWindow(), 360, 600);
    if (n == 1500) {
        letGo();
        awayFor(300);
    }
    if (n == 1530 && b.getContinueItem()->isVisible())
        click(centreOf(b.getContinueItem()));
    if (p.nOverAt >= 0 && static_cast<int64_t>(n) == p.nOverAt + 60) {
        letGo();
        press(SDLK_ESCAPE);
    }
}

/// The arrow keys steer (tilt control), held for a while each; Space drops
/// the bomb, P pauses and goes on, Alt+Return puts the window into full
/// screen and back, the window loses focus (Escape goes on from the pause
/// panel it leaves), and at the end P, Up, Up and Return leave the battle
/// from its pause panel.
void keysScript(PLAYER& p, GameScene& b) {
    const uint64_t n = p.n;
    const uint64_t phase = n % 240;
    const SDL_Keycode arrows[] = {SDLK_RIGHT, SDLK_LEFT, SDLK_UP, SDLK_DOWN};
    if (n < 2380) {
        if (phase % 60 == 5)
            key(arrows[phase / 60], true);
        if (phase % 60 == 45)
            key(arrows[phase / 60], false);
    }
    if (n % 600 == 590)
        press(SDLK_SPACE);
    if (n == 700 || n == 760)
        press(SDLK_p);
    if (n == 1000) {
        key(SDLK_LALT, true);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = windowId();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        key(SDLK_LALT, false);
    }
    if (n == 1200)
        press(SDLK_F11);
    if (n == 1500)
        awayFor(300);
    if (n == 1530 && b.getContinueItem()->isVisible())
        press(SDLK_ESCAPE);
    if (n == 2400)
        press(SDLK_p);
    if (n == 2420 || n == 2430)
        press(SDLK_UP);
    if (n == 2440)
        press(SDLK_RETURN);
}

struct WINDOW_BATTLE {
    const char* name;
    const char* intent;
    int nMission;
    int nFighter; ///< 1 to 6
    SCRIPT script;
    bool bTilt;
    float fDifficulty;
    int nArmour;
    REPLAY_END nEnd; ///< how the recording must end
};

const WINDOW_BATTLE BATTLES[] = {
    {"window-mouse",
     "the mouse steers, clicks pause, continue and the bomb; resized, full "
     "screen, a focus loss; lost",
     1, 1, &mouseScript, false, 1.0f, 0, END_OVER},
    {"window-keys",
     "the arrows steer, Space bombs, P pauses, full screen, a focus loss; left "
     "from the pause panel",
     2, 3, &keysScript, true, 0.0f, 20, END_LEFT},
};

bool recordBattle(const WINDOW_BATTLE& w, const std::string& assets, const std::string& outDir) {
    eng::FileUtils::get().setResourceRoot(assets);
    eng::Director::get().setSettings(std::make_unique<eng::Settings>(std::string()));
    CommonUtil::setRandomSeed(static_cast<long>(CommonUtil::getCurrentTime()));
    CGlobalData& global = CGlobalData::getSingleton();
    global.reloadFromStore();
    global.setDifficultyVolume(w.fDifficulty);
    global.setGravityControl(w.bTilt);
    global.setTouchControl(!w.bTilt);
    global.setPlayerArmor(w.nArmour);
    global.setPlayerAttack(20);
    const std::string path = outDir + "/" + w.name + ".kvr";
    CReplayRecorder recorder(path, "");
    PLAYER player;
    int code = 0;
    {
        eng::DesktopPlatform platform;
        GameApp app(GameApp::Launch{w.nMission, w.nFighter - 1, false});
        eng::Director::get().addFrameStartHook([&player, &w](uint64_t) {
            GameScene* battle = findBattle(eng::Director::get().getRunningScene());
            if (!battle || player.bLeft) {
                // Left: a moment on the next screen, then the window closes.
                if (player.n > 0 && !player.bLeft)
                    player.bLeft = true;
                if (player.bLeft && ++player.n % 30 == 0)
                    quit();
                return;
            }
            ++player.n;
            if (player.nOverAt < 0 && isBattleOver(*battle))
                player.nOverAt = static_cast<int64_t>(player.n);
            w.script(player, *battle);
            if (player.n > 20000)
                quit();
        });
        code = platform.run(app);
        recorder.finish();
    }
    const REPLAY& replay = recorder.lastReplay();
    std::printf("%-14s %6llu steps  %s\n", w.name, static_cast<unsigned long long>(replay.nSteps),
                w.intent);
    if (code != 0 || !recorder.fileWritten()) {
        std::printf("window_battles: %s was not recorded (%s)\n", w.name,
                    recorder.fileOutcome().c_str());
        return false;
    }
    if (replay.nEnd != w.nEnd) {
        std::printf("window_battles: %s no longer ends as it should\n", w.name);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: window_battles ASSET_DIR OUT_DIR [NAME]\n");
        return 2;
    }
    // No display is needed: SDL's dummy driver takes the events all the same.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    bool ok = true;
    for (const WINDOW_BATTLE& w : BATTLES)
        if (argc == 3 || std::strcmp(argv[3], w.name) == 0)
            ok = recordBattle(w, argv[1], argv[2]) && ok;
    return ok ? 0 : 1;
}
