#pragma once
// A recorded battle and its file. The file is our own small format: a header
// (magic word, format version, game version, sizes) and then the records,
// compressed as a zlib stream (replay/ReplayCompression.h):
//
//   "KVRP"  format version (u16)  game version (u8 length + text)
//   payload size (u32)  compressed size (u32)  CRC-32 of the compressed bytes (u32)
//   zlib stream of the payload
//
// All numbers little-endian. The payload holds the battle's set-up, the
// number of steps it ran and the records in order; numbers are varints, and
// touch points and tilt readings keep their exact bits, stored against the
// previous ones, so a finger that hardly moves costs a byte or two.

#include "engine/input.h"

#include <cstdint>
#include <string>
#include <vector>

/// Everything a battle needs to start exactly as it did when recorded.
struct REPLAY_SETUP {
    int nMission = 1; ///< 1 to 8
    int nFighter = 0; ///< PLAYER_KINDS 0 to 5
    // Fighter configuration: free points and the four properties.
    int nPlayerPoint = 0;
    int nPlayerSpeed = 0;
    int nPlayerArmor = 0;
    int nPlayerAttack = 0;
    int nPlayerBouns = 0;
    float fDifficulty = 0; ///< 0.0 to 1.0
    bool bTouchControl = true;
    bool bGravityControl = false;
    bool bRunControl = true;
    bool bDoubleControl = false;
    bool bAutoplay = false;      ///< flown by the autoplay pilot (its touches are recorded)
    bool bDesktopInput = false;  ///< mouse and keyboard: leaving the window pauses the battle
    uint64_t nRandomAtBuild = 0; ///< generator state before the battle is built
    uint64_t nRandomAtStart = 0; ///< and when its first frame starts
    float fGameTime = 0;         ///< the game-wide battle clock, seconds
    float fDropTime = 0;         ///< when the last pickup dropped on that clock
    int nEndlessNum = 0;         ///< endless bosses beaten before
    int nEndlessBossID = 0;
};

/// One thing that happened at a step of the battle (frames since its first
/// one, paused frames included), in the order it happened.
struct REPLAY_RECORD {
    enum KIND : uint8_t {
        KIND_INPUT = 0,      ///< `event` reached the input dispatcher
        KIND_BACKGROUND = 1, ///< the app went to the background
        KIND_FOREGROUND = 2, ///< and came back
        KIND_HASH = 3,       ///< the state hash at this step, before its input
    };
    uint32_t nStep = 0;
    KIND nKind = KIND_INPUT;
    eng::InputEvent event; ///< KIND_INPUT only
    uint32_t nHash = 0;    ///< KIND_HASH only
};

struct REPLAY {
    std::string strGameVersion; ///< the game that recorded it
    REPLAY_SETUP setup;
    uint32_t nSteps = 0; ///< steps the battle ran while recorded
    std::vector<REPLAY_RECORD> vRecords;
};

/// The version of this game, as replays carry it; a replay of another
/// version is refused (its battles may play differently).
const char* gameVersion();

/// The file's bytes.
std::string encodeReplay(const REPLAY& replay);
/// Reads `bytes` into `replay`; false with one line in `error` when they are
/// not a replay, truncated, damaged, of another format version or recorded
/// by another game version. Never trusts a size or a count it reads.
bool decodeReplay(const std::string& bytes, REPLAY& replay, std::string& error);

/// Writes the file all at once: to a temporary file beside it, then renamed
/// over `path`, so a crash leaves the old file or the new one, never half.
bool writeReplayFile(const std::string& path, const REPLAY& replay, std::string& error);
bool readReplayFile(const std::string& path, REPLAY& replay, std::string& error);
