#pragma once
// The game's verdict on a battle, read from its check's output: one JSON
// line on standard output (`korvanta --headless --replay FILE --verdict-json`),
// exit 0 verified, 1 the battle went apart, 2 damaged or unverifiable.

#include "board/ChildProcess.h"
#include "board/Store.h"

#include <string>

namespace board {

struct CheckResult {
    /// Judged: the verdict stands. NotRun: the check could not run (no
    /// program, no asset pack), so the battle waits for another try.
    enum Kind { Judged, NotRun } kind = NotRun;
    Verdict verdict;
    std::string problem; ///< NotRun: for the log
    /// NotRun, yet the game ran and said nothing a verdict needs: the try
    /// counts, so a file that always does this is refused in the end.
    bool counted = false;
};

/// The game's exit status when its asset pack is missing or damaged: the
/// board's fault, not the battle's.
constexpr int GAME_ASSETS_UNUSABLE = 3;

/// `file` is the name the check was given: the game's reasons name it, the
/// board's leave it out.
CheckResult judge(const ChildOutcome& outcome, const ChildLimits& limits,
                  const std::string& file = std::string());

} // namespace board
