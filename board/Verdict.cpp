/*
 * Turns the way a check's process ended, and what it printed, into a CheckResult. judge() first
 * settles the endings that need no output: not started, timed out, killed by a signal, or no
 * usable assets. Only then does it look for the JSON verdict line and test its fields. The outcome
 * is either a verdict on the battle or NotRun with a problem for the log, where `counted` says
 * whether the try counts against the battle.
 */
#include "board/Verdict.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstring>

namespace board {

namespace {

/// One line of outside text, fit for a reason: the first line, at most 200
/// bytes, never cut inside a character.
std::string oneLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200) {
        // If a three-byte character fills bytes 199 to 201, byte 200 is a continuation byte, so
        // the cut moves back to 199 and drops the whole character.
        size_t end = 200;
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            --end; // a UTF-8 continuation byte: back to the character's start
        line.resize(end);
    }
    return line;
}

std::string lastLine(const std::string& text) {
    // Trailing line ends and spaces are skipped first: "a\nb\r\n" gives "b", not an empty line.
    size_t end = text.find_last_not_of("\n\r ");
    if (end == std::string::npos)
        return std::string();
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end + 1 - (start == std::string::npos ? 0 : start + 1));
}

/// The last line of `out` that is a JSON object holding a "verdict".
nlohmann::json verdictLine(const std::string& out) {
    size_t end = out.size();
    while (end > 0) {
        const size_t start = out.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        // Parsing with exceptions off yields a discarded value for bad JSON, which is not an
        // object. Other output, and the empty piece after a final newline, are thus passed over.
        nlohmann::json j = nlohmann::json::parse(out.substr(from, end - from), nullptr, false);
        if (j.is_object() && j.contains("verdict") && j["verdict"].is_string())
            return j;
        if (start == std::string::npos)
            break;
        end = start;
    }
    // A null value, which judge() takes as "no verdict".
    return nlohmann::json();
}

template <class T> bool number(const nlohmann::json& j, const char* key, T& out) {
    const auto it = j.find(key);
    // `out` keeps its value on failure, so an optional field such as the difficulty stays at its
    // default.
    if (it == j.end() || !it->is_number())
        return false;
    out = it->get<T>();
    return true;
}

std::string text(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? oneLine(it->get<std::string>()) : std::string();
}

CheckResult refused(std::string reason) {
    // `verified` is false by default, so setting the reason is enough for a refusal.
    CheckResult r;
    r.kind = CheckResult::Judged;
    r.verdict.reason = oneLine(reason);
    return r;
}

} // namespace

CheckResult judge(const ChildOutcome& outcome, const ChildLimits& limits, const std::string& file) {
    switch (outcome.kind) {
    case ChildOutcome::NotStarted: {
        // A new CheckResult is NotRun and not counted, so the battle is not blamed for a process
        // that never started.
        CheckResult r;
        r.problem = outcome.problem;
        return r;
    }
    case ChildOutcome::TimedOut:
        return refused("the check took longer than " + std::to_string(limits.wallMs / 1000) + " s");
    case ChildOutcome::Signalled:
        // The kernel sends SIGXCPU at the soft processor limit and SIGKILL at the hard one, or
        // when memory runs out. The signal alone does not tell these apart, so the reason names
        // both.
        if (outcome.code == SIGXCPU || outcome.code == SIGKILL)
            return refused("the check used more than " + std::to_string(limits.cpuSeconds) +
                           " s of processor time or its memory");
        return refused(std::string("the check ended with signal ") + std::to_string(outcome.code) +
                       " (" + sigabbrev_np(outcome.code) + ")");
    case ChildOutcome::Exited:
        break;
    }
    if (outcome.code == GAME_ASSETS_UNUSABLE) {
        CheckResult r;
        r.problem = "the game cannot start: " + oneLine(lastLine(outcome.err));
        return r;
    }
    const nlohmann::json j = verdictLine(outcome.out);
    if (j.is_null()) {
        // Our game always gives one: without it, the program named as the
        // checker is not the game we expect, or failed.
        CheckResult r;
        r.counted = true;
        r.problem = "the game gave no verdict (exit " + std::to_string(outcome.code) +
                    "): " + oneLine(lastLine(outcome.err));
        return r;
    }
    const std::string verdict = j["verdict"].get<std::string>();
    std::string reason = text(j, "reason");
    // With file "battle.kvr", "battle.kvr: bad header" loses 10 + 2 characters and becomes "bad
    // header".
    if (!file.empty() && reason.rfind(file + ": ", 0) == 0)
        reason.erase(0, file.size() + 2);
    // The word and the exit status must agree: "verified" with exit 1 is still a refusal.
    if (verdict != "verified" || outcome.code != 0) {
        if (reason.empty())
            reason = verdict == "diverged" ? "the battle played differently"
                                           : "the battle cannot be verified";
        CheckResult r = refused(reason);
        r.verdict.gameVersion = text(j, "gameVersion");
        return r;
    }
    CheckResult r;
    r.kind = CheckResult::Judged;
    Verdict& v = r.verdict;
    const bool complete = number(j, "score", v.score) && number(j, "mission", v.mission) &&
                          number(j, "fighter", v.fighter) && number(j, "steps", v.steps);
    number(j, "difficulty", v.difficulty);
    v.result = text(j, "result");
    v.gameVersion = text(j, "gameVersion");
    const auto autoplay = j.find("autoplay");
    v.pilot = autoplay != j.end() && autoplay->is_boolean() && autoplay->get<bool>();
    // refused() builds a fresh result, so numbers read before the missing or out-of-range one are
    // not passed on.
    if (!complete || v.score < 0 || v.mission < 1 || v.mission > 8)
        return refused("the check's verdict is incomplete");
    v.verified = true;
    return r;
}

} // namespace board
