#pragma once
// The game without a window: the battle runs at the fixed step for a number
// of frames or to the end of the mission, optionally flown by the autoplay
// pilot, and reports what happened.

#include "app/Options.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace eng {
class Application;
}

/// What a headless run did.
struct HEADLESS_REPORT {
    uint64_t nFrames = 0; ///< logic frames run
    float fLevelTime = 0; ///< battle clock at the end, seconds
    int nState = 0;       ///< mission state reached
    int nScore = 0;
    std::array<int, 8> vDesAir{};  ///< aircraft destroyed by ENEMY_KINDS 0 to 7
    std::array<int, 4> vDesArmy{}; ///< ground units destroyed by ARMY_KINDS / 2
    int nLives = 0;                ///< spare lives left
    bool bScreenshot = false;
};

/// Writes a picture of the current frame to a PNG file; false when it could not.
using ScreenshotWriter = std::function<bool(const std::string& path)>;

/// What a recording or a playback does around a headless run.
struct HEADLESS_HOOKS {
    /// With the application, just before it launches.
    std::function<void(eng::Application&)> beforeRun;
    /// Once the last frame ran, while the battle still stands.
    std::function<void()> afterRun;
    /// When given, it alone ends the run, asked after each frame (a playback
    /// goes on through the result panel and out of the battle, as recorded).
    std::function<bool()> keepRunning = {};
    /// When given, it fills in the report's outcome after the run (a
    /// playback's as it found the battle at the recording's last step).
    std::function<void(HEADLESS_REPORT&)> outcome = {};
};

/// Runs `options`' mission headless and prints the report to `out`. A null
/// `screenshot` writes no picture. Returns the process exit code.
int runHeadless(const Options& options, const ScreenshotWriter& screenshot, std::ostream& out,
                HEADLESS_REPORT* report = nullptr, const HEADLESS_HOOKS& hooks = {});

/// The report as printed lines.
std::string formatReport(const HEADLESS_REPORT& report);
