#pragma once
// What playing a replay proved: verified (the battle played to the
// recorded last step and every state hash matched), diverged (the battle
// went apart from the recording) or refused (the file is damaged or cannot
// be verified). The outcome comes from the playback alone, never from what
// the file claims.

#include "replay/BattleOutcome.h"

#include <cstdint>
#include <string>

struct REPLAY;

enum VERDICT_KIND {
    VERDICT_VERIFIED, ///< exit code 0
    VERDICT_DIVERGED, ///< exit code 1
    VERDICT_REFUSED,  ///< exit code 2
};

struct REPLAY_VERDICT {
    VERDICT_KIND nKind = VERDICT_REFUSED;
    std::string strReason; ///< one line: what was verified, or what is wrong
    // From the file, once it could be read.
    bool bRead = false;
    int nMission = 0; ///< 1 to 8
    int nFighter = 0; ///< 1 to 6, as the command line counts them
    float fDifficulty = 0;
    bool bAutoplay = false;
    uint32_t nSteps = 0; ///< steps recorded (and, verified, played)
    std::string strGameVersion;
    // From the playback, when verified.
    int nHashes = 0; ///< state hashes that matched
    BATTLE_SUMMARY summary;
};

/// A refusal: `reason` is what is wrong with the file.
REPLAY_VERDICT refusedVerdict(const std::string& reason);
/// The verdict's fields the file gives (mission, fighter and so on).
void takeReplayFacts(const REPLAY& replay, REPLAY_VERDICT& verdict);

int verdictExitCode(const REPLAY_VERDICT& verdict);
/// "verified", "diverged" or "refused".
const char* verdictName(VERDICT_KIND kind);
/// The line a playback prints last: "replay: verified, ...", or what went apart.
std::string verdictLine(const REPLAY_VERDICT& verdict);
/// One line of JSON: {"verdict", "reason", "score", "mission", "fighter",
/// "difficulty", "result", "autoplay", "steps", "hashes", "gameVersion"};
/// what is not known (a file that could not be read, a battle that went
/// apart) is null.
std::string verdictJson(const REPLAY_VERDICT& verdict);
