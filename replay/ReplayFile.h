#pragma once
// A recorded battle and its file. The file is our own small format: a header
// (magic word, format version, game version, sizes) and then the payload,
// compressed as a zlib stream (replay/ReplayCompression.h):
//
//   "KVRP"  format version (u16)  game version (u8 length + text)
//   payload size (u32)  compressed size (u32)  CRC-32 of the compressed bytes (u32)
//   zlib stream of the payload
//
// All numbers little-endian. The payload holds the battle's set-up, the
// number of steps it ran, how the recording ended (format 2 on), the number
// of records and the records in order (replay/ReplayRecords.h); numbers are
// varints.
//
// Format 1 recorded a battle until it was left, through its result panel;
// format 2 ends the recording where the battle ends, with a state hash
// there. Both are read; the game writes format 2.

#include "replay/ReplayRecords.h"

#include <cstdint>
#include <string>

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

/// How a recording ended. The last records tell it: a state hash at the
/// last step, and for a battle left, the input that left it after that hash.
enum REPLAY_END : uint8_t {
    END_STOPPED = 0, ///< stopped with the battle still on (the program or the run ended)
    END_OVER = 1,    ///< the battle was over: won and booked, or lost on the failure panel
    END_LEFT = 2,    ///< the battle was left, from its pause panel or during the count-up
    END_COUNT,
};

/// The newest format, which is written.
constexpr uint16_t REPLAY_FORMAT = 2;
/// Format 1: recorded until the battle was left (no end of its own).
constexpr uint16_t REPLAY_FORMAT_LEFT_AT_LAST_STEP = 1;

/// The most a file may claim, checked before anything is allocated: two
/// hours of battle at 60 steps a second, a few dozen records a step (a fast
/// mouse, a tilt reading and a hash), and sizes that no such battle reaches
/// (an honest two-hour battle packs into a megabyte or two).
constexpr uint32_t MAX_REPLAY_STEPS = 2 * 60 * 60 * 60;
constexpr uint32_t MAX_RECORDS_PER_STEP = 64;
constexpr uint32_t MAX_REPLAY_PAYLOAD = 32u << 20;
constexpr uint32_t MAX_REPLAY_FILE = 24u << 20;

struct REPLAY {
    uint16_t nFormat = REPLAY_FORMAT; ///< the format it was read in
    std::string strGameVersion;       ///< the game that recorded it
    REPLAY_SETUP setup;
    uint32_t nSteps = 0; ///< steps the battle ran while recorded
    REPLAY_END nEnd = END_STOPPED;
    CReplayRecords records;
};

/// The version of this game, as replays carry it; a replay of another
/// version is refused (its battles may play differently).
const char* gameVersion();

/// The file's bytes, in the replay's format (the newest unless it was read
/// from an older file).
std::string encodeReplay(const REPLAY& replay);
/// Reads `bytes` into `replay`; false with one line in `error` when they are
/// not a replay, truncated, damaged, of another format or game version, or
/// cannot be verified (checkReplay). Never trusts a size or a count it reads:
/// each is held to the limits above before anything is allocated for it.
bool decodeReplay(const std::string& bytes, REPLAY& replay, std::string& error);
/// Whether `replay` can be verified by playing it: every record's values
/// are ones a device reports, its steps never go back nor past the last
/// one, a state hash is held for every HASH_INTERVAL steps and its end is
/// recorded as its format ends a recording. False with one line in `error`.
bool checkReplay(const REPLAY& replay, std::string& error);

/// The file's bytes around `payload` (tests and the fuzzer build payloads
/// of their own; the game writes only encodeReplay's).
std::string frameReplayPayload(const std::string& payload, const std::string& gameVersion,
                               uint16_t format = REPLAY_FORMAT);
/// The payload of `replay`, in its format.
std::string replayPayload(const REPLAY& replay);

/// Writes the file all at once: to a temporary file of a name of its own,
/// made beside it (never through a link), flushed to the disk and then
/// renamed over `path`, so a crash leaves the old file or the new one.
bool writeReplayFile(const std::string& path, const REPLAY& replay, std::string& error);
/// Whether a file can be written at `path` (a temporary one is made there
/// and removed again); false with one line in `error`.
bool canWriteReplayFile(const std::string& path, std::string& error);
/// Reads and decodes the file at `path` (refused unread when larger than
/// MAX_REPLAY_FILE); the error names the file.
bool readReplayFile(const std::string& path, REPLAY& replay, std::string& error);

/// The temporary files writeReplayFile makes: FILE + this + six characters.
constexpr const char* REPLAY_TEMPORARY_MARK = ".part-";
