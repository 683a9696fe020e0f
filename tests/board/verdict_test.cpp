// Reading the game's verdict from its check: what is believed, what is
// refused, and what only means the check could not run.

#include "board/Verdict.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using board::CheckResult;
using board::ChildLimits;
using board::ChildOutcome;

// Makes the outcome of a check that ran to its end, so that a case needs to state just its exit
// code and what it printed.
ChildOutcome exited(int code, std::string out, std::string err = {}) {
    ChildOutcome o;
    o.kind = ChildOutcome::Exited;
    o.code = code;
    o.out = std::move(out);
    o.err = std::move(err);
    return o;
}

// Shared by the test that accepts it with exit code 0 and by the case that refuses the same line
// with exit code 1.
const std::string VERIFIED =
    R"({"verdict":"verified","reason":"","score":15600,"mission":3,"fighter":2,"difficulty":0.5,)"
    R"("result":"won","autoplay":false,"steps":9745,"gameVersion":"1.0.0"})";

TEST(Verdict, AVerifiedBattleCarriesTheRecomputedSummary) {
    // The headless report may come before the verdict line.
    const CheckResult r =
        board::judge(exited(0, "frames run: 9745\nscore: 15600\n" + VERIFIED + "\n"), {});
    // Stops here on a failure, since the fields below mean nothing without a judgement.
    ASSERT_EQ(r.kind, CheckResult::Judged);
    EXPECT_TRUE(r.verdict.verified);
    EXPECT_EQ(r.verdict.score, 15600);
    EXPECT_EQ(r.verdict.mission, 3);
    EXPECT_EQ(r.verdict.fighter, 2);
    EXPECT_EQ(r.verdict.result, "won");
    EXPECT_FALSE(r.verdict.pilot);
    EXPECT_EQ(r.verdict.steps, 9745);
    EXPECT_EQ(r.verdict.gameVersion, "1.0.0");
    // The autoplay flag is what becomes pilot. This shorter line leaves out the reason, result,
    // difficulty and game version, and the flag must still be read from it.
    EXPECT_TRUE(board::judge(exited(0, R"({"verdict":"verified","score":1,"mission":1,)"
                                       R"("fighter":1,"steps":5,"autoplay":true})"),
                             {})
                    .verdict.pilot);
}

// These outcomes are final: the check is Judged but not verified, and the reason is one line fit
// to be shown. Exit code and verdict must agree before a battle counts as verified, so "verified"
// with exit 1 fails, and so does "refused" with exit 0.
TEST(Verdict, EverythingElseIsRefusedWithOneLine) {
    // The limits are set because they appear in the reasons: 30000 ms is written as 30 s, and the
    // processor limit as 20 s.
    ChildLimits limits;
    limits.wallMs = 30000;
    limits.cpuSeconds = 20;
    ChildOutcome timedOut;
    timedOut.kind = ChildOutcome::TimedOut;
    ChildOutcome crashed;
    crashed.kind = ChildOutcome::Signalled;
    crashed.code = SIGSEGV;
    // Differs from the crash in its signal alone; SIGXCPU must be told as a limit reached and not
    // as a crash.
    ChildOutcome overCpu = crashed;
    overCpu.code = SIGXCPU;
    // Well over the 200 bytes at which a reason is cut.
    const std::string longReason(500, 'x');
    // The reason is the exact text expected. Where the game gives none, or its verdict lacks a
    // score or names mission 9, the board puts its own words in place of it.
    const struct {
        const char* what;
        ChildOutcome outcome;
        std::string reason;
    } cases[] = {
        {"diverged", exited(1, R"({"verdict":"diverged","reason":"state differs at step 60"})"),
         "state differs at step 60"},
        {"damaged", exited(2, R"({"verdict":"refused","reason":"the replay is damaged"})"),
         "the replay is damaged"},
        {"naming the board's file",
         exited(2, R"({"verdict":"refused","reason":"battle.kvr: the replay is truncated"})"),
         "the replay is truncated"},
        {"no reason given", exited(1, R"({"verdict":"diverged"})"),
         "the battle played differently"},
        {"verified, yet exit 1", exited(1, VERIFIED), "the battle cannot be verified"},
        {"refused, yet exit 0", exited(0, R"({"verdict":"refused","reason":"bad"})"), "bad"},
        {"verified without a score",
         exited(0, R"({"verdict":"verified","mission":1,"fighter":1,"steps":3})"),
         "the check's verdict is incomplete"},
        {"a mission that is none",
         exited(0, R"({"verdict":"verified","score":1,"mission":9,"fighter":1,"steps":3})"),
         "the check's verdict is incomplete"},
        {"a reason over many lines", exited(2, R"({"verdict":"refused","reason":"first\nsecond"})"),
         "first"},
        {"a reason too long", exited(2, R"({"verdict":"refused","reason":")" + longReason + "\"}"),
         std::string(200, 'x')},
        // Cut before a character that would straddle the 200th byte (a 2-byte é).
        {"a reason too long in UTF-8",
         exited(2, R"({"verdict":"refused","reason":")" + std::string(199, 'x') +
                       "\xc3\xa9 and more\"}"),
         std::string(199, 'x')},
        {"out of time", timedOut, "the check took longer than 30 s"},
        {"crashed", crashed, "the check ended with signal 11 (SEGV)"},
        {"out of processor time", overCpu,
         "the check used more than 20 s of processor time or its memory"},
    };
    for (const auto& c : cases) {
        // The third argument is the name the board gave the replay file. A reason that starts with
        // it, as in "battle.kvr: the replay is truncated", loses that part, so the board's own
        // file name is not shown.
        const CheckResult r = board::judge(c.outcome, limits, "battle.kvr");
        // These are EXPECTs with the case's name attached, so one failing row does not hide the
        // rows after it.
        EXPECT_EQ(r.kind, CheckResult::Judged) << c.what;
        EXPECT_FALSE(r.verdict.verified) << c.what;
        EXPECT_EQ(r.verdict.reason, c.reason) << c.what;
    }
}

// NotRun means that nothing was learnt about the battle. The counted flag then separates a failure
// of the board's setup, which must not be held against the file, from a game that ran and said
// nothing usable.
TEST(Verdict, ACheckThatCouldNotJudgeLeavesTheBattleWaiting) {
    // Just the problem is filled in, so this case rests on the kind that a new ChildOutcome starts
    // with.
    ChildOutcome notStarted;
    notStarted.problem = "cannot start /nowhere/korvanta";
    const struct {
        const char* what;
        ChildOutcome outcome;
        bool counted;
    } cases[] = {
        // The board's own fault: the game is missing, or so is its asset pack.
        {"no program", notStarted, false},
        {"no asset pack", exited(3, "", "korvanta: the asset pack is missing\n"), false},
        // The game ran and gave no verdict: counted, so a file that always
        // does this is refused after a few tries.
        {"no verdict line", exited(2, "frames run: 10\n", "korvanta: unknown option\n"), true},
        {"a line that is not a verdict", exited(0, R"({"score":1})"), true},
    };
    for (const auto& c : cases) {
        const CheckResult r = board::judge(c.outcome, {});
        EXPECT_EQ(r.kind, CheckResult::NotRun) << c.what;
        EXPECT_EQ(r.counted, c.counted) << c.what;
        // A problem text is needed in both sorts of case, counted or not, so that the failure can
        // be traced.
        EXPECT_FALSE(r.problem.empty()) << c.what;
    }
}

} // namespace
