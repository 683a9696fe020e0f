#pragma once
// Playing a replay file from start to verdict, and recording a run: one call
// each for the command line, the tests and any other front end (a browser
// page hands its own platform to playReplayOn).

#include "app/HeadlessRun.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayVerdict.h"

#include <iosfwd>
#include <string>

namespace eng {
class Platform;
}

/// Exit code of a replay that cannot be read or verified (1: it went apart).
constexpr int REPLAY_UNREADABLE = 2;
/// Exit code of a run whose --record file (or named --screenshot) could not
/// be written.
constexpr int RECORD_UNWRITABLE = 4;

/// Plays `replay` without a window as fast as it goes, prints the headless
/// report (the outcome as the playback found it at the recorded end) and the
/// verdict's line to `out`, and returns the verdict's exit code. The last
/// frame's picture goes to `screenshotFile`. `report` and `verdict` receive
/// them when given. A replay that fails checkReplay is refused unplayed.
int playReplayHeadless(const REPLAY& replay, const ScreenshotWriter& screenshot, std::ostream& out,
                       HEADLESS_REPORT* report = nullptr,
                       const std::string& screenshotFile = Options().strScreenshot,
                       REPLAY_VERDICT* verdict = nullptr);

/// Plays `replay` on `platform` (a window) at the normal pace with the
/// touches marked, then prints the verdict's line to `out`. Same exit codes.
int playReplayOn(eng::Platform& platform, const REPLAY& replay, std::ostream& out,
                 REPLAY_VERDICT* verdict = nullptr);

/// Runs `options`' battle headless as runHeadless does and writes it to
/// `options.strRecord` as a replay (when named). A file that cannot be
/// written ends the run before it starts, or after it, with one line on
/// `out` and RECORD_UNWRITABLE.
int runHeadlessRecorded(const Options& options, const ScreenshotWriter& screenshot,
                        std::ostream& out);

/// Reads the replay at `path`; on failure prints one line to `err`
/// ("korvanta: FILE: what is wrong"), fills `refusal` when given, and
/// returns false.
bool loadReplay(const std::string& path, REPLAY& replay, std::ostream& err,
                REPLAY_VERDICT* refusal = nullptr);
