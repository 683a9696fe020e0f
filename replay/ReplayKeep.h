#pragma once
// The player's own battles, kept in a directory: each under the time it was
// written, and only the newest few. Only files of the game's own naming are
// ever removed there; whatever else the player keeps in it stays.

#include "replay/ReplayFile.h"

#include <string>

/// Writes `replay` into `directory` (made if missing) as
/// "YYYYMMDD-HHMMSS-NN-mM.kvr" (NN numbers battles of the same second, M is
/// the mission), removes temporary files a killed write left there, and
/// removes the oldest of the kept replays beyond `keep`, never the one just
/// written. Returns the path written, or empty after one log line; the
/// battle itself is not affected.
std::string keepReplay(const std::string& directory, const REPLAY& replay, int keep);

/// Whether `name` (a file name, no folder) is one keepReplay gives a replay.
bool isKeptReplayName(const std::string& name);
/// Whether `name` is a temporary file of writeReplayFile's for such a replay.
bool isKeptReplayTemporaryName(const std::string& name);

/// The extension of replay files.
constexpr const char* REPLAY_EXTENSION = ".kvr";
