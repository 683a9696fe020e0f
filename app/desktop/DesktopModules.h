#pragma once
// The window and the offscreen screenshot need SDL and the many libraries it
// brings (video, sound, picture formats: several megabytes once loaded).
// They live in two modules beside the program, loaded only when used, so a
// headless run carries none of them and its screenshot only SDL's video and
// picture parts.

#include "app/Options.h"

#include <string>

struct REPLAY;
struct REPLAY_VERDICT;

/// What the window module (SDL video, pictures and sound) offers.
struct WINDOW_MODULE {
    /// True when a window can be shown (see eng::hasDisplay).
    bool (*hasDisplay)();
    /// Plays in the window: `replay` when not null (its verdict goes to
    /// `verdict`), else the battle `options` names or the menus. Returns the
    /// program's exit code.
    int (*play)(const Options& options, const REPLAY* replay, REPLAY_VERDICT* verdict);
};

/// What the screenshot module (SDL video and pictures, no sound) offers.
struct SHOT_MODULE {
    /// eng::saveScreenshot.
    bool (*saveScreenshot)(const std::string& path, int width, int height);
};

extern "C" {
/// Each module's one entry, found by name once it is loaded.
const WINDOW_MODULE* korvantaWindowModule();
const SHOT_MODULE* korvantaShotModule();
}

/// True when the environment names a display server (DISPLAY or
/// WAYLAND_DISPLAY): without one no window module is loaded at all.
bool displayNamed();

/// The module's table, loaded from the program's folder on first use; null,
/// after one log line, when it is missing or cannot be loaded.
const WINDOW_MODULE* loadWindowModule();
const SHOT_MODULE* loadShotModule();
/// Any module beside the program: the table its entry `symbol` returns.
const void* loadDesktopModule(const char* file, const char* symbol);
