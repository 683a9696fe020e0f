#pragma once
// Reading a replay's records in tests, and building replays by hand.

#include "replay/ReplayFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test {

/// A path of this test process's own in the temporary folder: other test
/// programs, of this build or another, may run at the same time.
inline std::filesystem::path scratchPath(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) /
           (name + "-" + std::to_string(static_cast<long>(::getpid())));
}

inline std::vector<REPLAY_RECORD> allRecords(const REPLAY& replay) {
    std::vector<REPLAY_RECORD> out;
    for (CReplayCursor c(replay.records); const REPLAY_RECORD* r = c.current(); c.advance())
        out.push_back(*r);
    return out;
}

inline int hashCount(const REPLAY& replay) {
    int n = 0;
    for (const REPLAY_RECORD& r : allRecords(replay))
        n += r.nKind == REPLAY_RECORD::KIND_HASH;
    return n;
}

inline REPLAY_RECORD hashRecord(uint32_t step, uint32_t hash) {
    return {step, REPLAY_RECORD::KIND_HASH, {}, hash};
}

inline REPLAY_RECORD inputRecord(uint32_t step, const eng::InputEvent& event) {
    return {step, REPLAY_RECORD::KIND_INPUT, event, 0};
}

/// `replay` with its records rebuilt from `records`.
inline void setRecords(REPLAY& replay, const std::vector<REPLAY_RECORD>& records) {
    replay.records.clear();
    for (const REPLAY_RECORD& r : records)
        replay.records.append(r);
}

} // namespace test
