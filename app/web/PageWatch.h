#pragma once
// Watching a battle in the page: watch=URL fetches the replay at URL (on the
// page's own site, such as a board's /api/battles/ID/replay) and plays it on
// the canvas at the normal pace with the recorded touches marked, as
// `korvanta --replay FILE` does in a window. The page's controls
// (web/watch.js) run it at 1x, 2x or 4x and leave it; Module.korvantaWatch()
// tells them how it goes: {speed, steps, marker, over, code, verdict}, marker
// {x, y, shown} in design points (null before the first recorded touch), code
// and verdict as the command line's once the playback is over.

#include <string>

/// Fetches the battle at `url` and plays it once it has arrived; one that
/// cannot be fetched or read is one line on the page instead.
void watchBattle(const std::string& url);
