#pragma once
// The asset pack checked once at start: a missing or damaged pack is one
// clear message instead of a log line for every picture the game asks for.

#include <string>

/// The exit code of a start without a usable pack.
constexpr int ASSET_PACK_UNUSABLE = 3;

/// Why the asset pack in `dir` cannot be played, as one line that names the
/// folder and what is missing or unusable; empty when it is whole. The pack
/// lists its files in "manifest.txt"; each must be there, and each picture
/// must be a PNG picture.
std::string findAssetPackProblem(const std::string& dir);
