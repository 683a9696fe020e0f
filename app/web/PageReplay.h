#pragma once
// Replays in the page. replay=NAME fetches replays/NAME from beside the page
// and verifies it as `korvanta --headless --replay` does: played without
// drawing, as fast as the browser allows, the headless report and the
// verdict printed on the console, Module.korvantaReplay holding the outcome.
// record=NAME writes the page's battle into its memory as /replays/NAME.

#include <string>

/// Fetches and verifies the replay `name` (a plain file name) in the background.
void verifyReplayBesideThePage(const std::string& name);

/// Where record=`name` writes the battle in the page's file system (made if missing).
std::string recordedReplayPath(const std::string& name);
