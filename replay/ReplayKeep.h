#pragma once
// The player's own battles, kept in a directory: each under the time it was
// written, and only the newest few.

#include "replay/ReplayFile.h"

#include <string>

/// Writes `replay` into `directory` (made if missing) as
/// "YYYYMMDD-HHMMSS-NN-mM.kvr" (NN
/// numbers battles of the same second, M is the mission) and removes the oldest replays there
/// beyond `keep`. A failure logs one line; the battle itself is not affected.
void keepReplay(const std::string& directory, const REPLAY& replay, int keep);

/// The extension of replay files.
constexpr const char* REPLAY_EXTENSION = ".kvr";
