#pragma once
// The asset pack checked once at start: a missing or damaged pack is one
// clear message instead of a log line for every picture the game asks for.

#include <string>

/// The exit code of a start without a usable pack.
constexpr int ASSET_PACK_UNUSABLE = 3;

/// Why the asset pack in `dir` cannot be played, as one line that names the
/// folder and what is missing or unusable; empty when it is whole. The pack
/// lists its files and its atlases' frames in "manifest.txt"; each file must
/// be there, each picture must decode whole as a PNG picture and each atlas
/// must read and hold the frames listed for it. Every picture is decoded, one
/// row at a time: about 0.2 s of one core for the game's pack, shared among
/// up to four threads.
///
/// A machine's check of a battle (`--verdict-json`) draws nothing: there
/// `PICTURE_SIGNATURES` reads only each picture's signature, as the pictures'
/// pixels play no part in the battle, and the check costs a fraction of it.
enum class PACK_CHECK { WHOLE, PICTURE_SIGNATURES };
std::string findAssetPackProblem(const std::string& dir, PACK_CHECK check = PACK_CHECK::WHOLE);
