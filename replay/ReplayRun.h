#pragma once
// Playing a replay file from start to verdict: one call for the command
// line, the tests and any other front end (a browser page hands its own
// platform to playReplayOn).

#include "app/HeadlessRun.h"
#include "replay/ReplayFile.h"

#include <iosfwd>
#include <string>

namespace eng {
class Platform;
}

/// Exit code of a replay that cannot be read.
constexpr int REPLAY_UNREADABLE = 2;

/// Plays `replay` without a window as fast as it goes, prints the headless
/// report and the verdict to `out`, and returns 0 when every hash matched
/// (1 otherwise). The last frame's picture goes to `screenshotFile`.
/// `report` receives the report when given.
int playReplayHeadless(const REPLAY& replay, const ScreenshotWriter& screenshot, std::ostream& out,
                       HEADLESS_REPORT* report = nullptr,
                       const std::string& screenshotFile = Options().strScreenshot);

/// Plays `replay` on `platform` (a window) at the normal pace with the
/// touches marked, then prints the verdict to `out`. Same exit codes.
int playReplayOn(eng::Platform& platform, const REPLAY& replay, std::ostream& out);

/// Runs `options`' battle headless as runHeadless does and writes it to
/// `options.strRecord` as a replay (when named) once the last frame ran.
int runHeadlessRecorded(const Options& options, const ScreenshotWriter& screenshot,
                        std::ostream& out);

/// Reads the replay at `path`; on failure prints one line to `err` and
/// returns false.
bool loadReplay(const std::string& path, REPLAY& replay, std::ostream& err);
