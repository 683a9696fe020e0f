/*
 * Turns the outcome of a playback into an exit code, a word, a line of text and a line of JSON.
 * Two separate marks decide what the JSON fills in: bRead, set by takeReplayFacts(), admits the
 * facts from the file, and a verified kind admits the results of the playback. Apart from the
 * verdict and its reason, what neither admits is null.
 */
#include "replay/ReplayVerdict.h"

#include "replay/ReplayFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

/// The difficulty as the file holds it, in its shortest decimal form (a
/// float widened to double would print as 0.30000001192092896).
double shortestDecimal(float f) {
    char text[32];
    // Stops at the fewest digits that read back as the same float: 0.3f needs one, 0.25f needs
    // two. Nine significant digits are enough for any finite float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(text, nullptr) == f)
            break;
    }
    return std::strtod(text, nullptr);
}

} // namespace

REPLAY_VERDICT refusedVerdict(const std::string& reason) {
    REPLAY_VERDICT v;
    v.nKind = VERDICT_REFUSED;
    v.strReason = reason;
    return v;
}

void takeReplayFacts(const REPLAY& replay, REPLAY_VERDICT& v) {
    v.bRead = true;
    v.nMission = replay.setup.nMission;
    // The set-up counts fighters from 0, the verdict from 1.
    v.nFighter = replay.setup.nFighter + 1;
    v.fDifficulty = replay.setup.fDifficulty;
    v.bAutoplay = replay.setup.bAutoplay;
    v.nSteps = replay.nSteps;
    v.strGameVersion = replay.strGameVersion;
}

int verdictExitCode(const REPLAY_VERDICT& v) {
    switch (v.nKind) {
    case VERDICT_VERIFIED:
        return 0;
    case VERDICT_DIVERGED:
        return 1;
    case VERDICT_REFUSED:
        break;
    }
    // A value outside the enum also lands here and counts as refused.
    return 2;
}

const char* verdictName(VERDICT_KIND kind) {
    switch (kind) {
    case VERDICT_VERIFIED:
        return "verified";
    case VERDICT_DIVERGED:
        return "diverged";
    case VERDICT_REFUSED:
        break;
    }
    return "refused";
}

std::string verdictLine(const REPLAY_VERDICT& v) {
    // Only a refusal gets its word added here; the other reasons have to name their outcome
    // themselves.
    if (v.nKind == VERDICT_REFUSED)
        return "replay: refused: " + v.strReason;
    return "replay: " + v.strReason;
}

std::string verdictJson(const REPLAY_VERDICT& v) {
    const bool verified = v.nKind == VERDICT_VERIFIED;
    nlohmann::ordered_json j;
    j["verdict"] = verdictName(v.nKind);
    j["reason"] = v.strReason;
    // A default-constructed value prints as null, so the key stays in the line even when its value
    // is unknown.
    j["score"] = verified ? nlohmann::ordered_json(v.summary.nScore) : nlohmann::ordered_json();
    j["mission"] = v.bRead ? nlohmann::ordered_json(v.nMission) : nlohmann::ordered_json();
    j["fighter"] = v.bRead ? nlohmann::ordered_json(v.nFighter) : nlohmann::ordered_json();
    j["difficulty"] =
        v.bRead ? nlohmann::ordered_json(shortestDecimal(v.fDifficulty)) : nlohmann::ordered_json();
    j["result"] = verified ? nlohmann::ordered_json(battleResultName(v.summary.nResult))
                           : nlohmann::ordered_json();
    j["autoplay"] = v.bRead ? nlohmann::ordered_json(v.bAutoplay) : nlohmann::ordered_json();
    j["steps"] = v.bRead ? nlohmann::ordered_json(v.nSteps) : nlohmann::ordered_json();
    j["hashes"] = verified ? nlohmann::ordered_json(v.nHashes) : nlohmann::ordered_json();
    j["gameVersion"] =
        v.bRead ? nlohmann::ordered_json(v.strGameVersion) : nlohmann::ordered_json();
    // Bad bytes in a reason (a file name) are replaced, never thrown over.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
