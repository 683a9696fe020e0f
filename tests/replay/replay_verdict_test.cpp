// The verdict as a program checking replays reads it: one line of JSON,
// its fields in a fixed order, what is not known null, and any reason (a
// file's name may hold anything) still valid JSON.

#include "replay/ReplayVerdict.h"

#include <gtest/gtest.h>

// Builds a verified, a diverged and a refused verdict by hand and compares their exit codes and
// whole JSON text, so a change in field order, spacing or number format fails here. The first is
// filled field by field, the second is a copy of it with another kind and reason, and the third
// comes from refusedVerdict with a reason alone.
TEST(ReplayVerdict, OneLineOfJsonWithWhatIsKnown) {
    REPLAY_VERDICT verified;
    verified.nKind = VERDICT_VERIFIED;
    verified.strReason = "verified, 3 state hashes match over 150 steps (won, score 900)";
    verified.bRead = true;
    verified.nMission = 2;
    verified.nFighter = 4;
    verified.fDifficulty = 0.3f;
    verified.bAutoplay = true;
    verified.nSteps = 150;
    verified.strGameVersion = "1.0.0";
    verified.nHashes = 3;
    verified.summary.nResult = RESULT_WON;
    verified.summary.nScore = 900;

    // The copy still holds score 900, a win and 3 hashes, yet its JSON must give null for all
    // three: the verdict's kind withholds them, not an empty field.
    REPLAY_VERDICT diverged = verified;
    diverged.nKind = VERDICT_DIVERGED;
    diverged.strReason = "the battle differs from the recording at step 60";

    // The lone byte 0xff is not valid UTF-8, so the JSON carries U+FFFD (ef bf bd) in its place.
    const REPLAY_VERDICT refused =
        refusedVerdict("a \"quoted\"\\ name \xff: not a Korvanta replay");

    const struct {
        const REPLAY_VERDICT& verdict;
        int code;
        const char* json;
    } cases[] = {
        {verified, 0,
         R"j({"verdict":"verified","reason":"verified, 3 state hashes match over 150 steps (won, )j"
         R"j(score 900)","score":900,"mission":2,"fighter":4,"difficulty":0.3,"result":"won",)j"
         R"j("autoplay":true,"steps":150,"hashes":3,"gameVersion":"1.0.0"})j"},
        {diverged, 1,
         R"j({"verdict":"diverged","reason":"the battle differs from the recording at step 60",)j"
         R"j("score":null,"mission":2,"fighter":4,"difficulty":0.3,"result":null,"autoplay":true,)j"
         R"j("steps":150,"hashes":null,"gameVersion":"1.0.0"})j"},
        {refused, 2,
         R"j({"verdict":"refused","reason":"a \"quoted\"\\ name )j"
         "\xef\xbf\xbd"
         R"j(: not a Korvanta replay","score":null,"mission":null,"fighter":null,)j"
         R"j("difficulty":null,"result":null,"autoplay":null,"steps":null,"hashes":null,)j"
         R"j("gameVersion":null})j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(verdictExitCode(c.verdict), c.code);
        EXPECT_EQ(verdictJson(c.verdict), c.json);
    }
    // The plain line keeps the reason's bytes as they are, without the JSON escaping.
    EXPECT_EQ(verdictLine(refused), "replay: refused: " + refused.strReason);
}
