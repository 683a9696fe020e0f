/*
 * Turns a finished battle into a dated file and thins out the directory that holds it. keepReplay
 * works in a fixed order: make the directory, clear stale temporaries, pick a number for this
 * second, write, then drop the oldest. Nothing is remembered between calls; the directory listing
 * is the only record of what is kept. parseKeptName decides which names count, for the numbering,
 * the trimming and both public tests, so the name pattern must change there and in keepReplay's
 * snprintf together.
 */
#include "replay/ReplayKeep.h"

#include "engine/log.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// "YYYYMMDD-HHMMSS-" before the battle's number.
constexpr size_t STAMP_LENGTH = 16;
constexpr std::chrono::seconds STALE_AFTER{60};

/// Local time down to the second; names sort by age.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S-", &parts);
    return text;
}

bool digits(const std::string& s, size_t from, size_t count) {
    if (from + count > s.size())
        return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

/// A kept name's parts: its time stamp and its number within that second.
struct KEPT_NAME {
    std::string strStamp;
    long nNumber = 0;
    // Stamps have a fixed width, so their text order is time order. Numbers compare as numbers,
    // because as text "100" would sort before "99".
    bool operator<(const KEPT_NAME& o) const {
        return strStamp != o.strStamp ? strStamp < o.strStamp : nNumber < o.nNumber;
    }
};

bool parseKeptName(const std::string& name, KEPT_NAME& out) {
    // YYYYMMDD-HHMMSS-NN-mM.kvr, NN two digits or more, M a mission.
    if (!digits(name, 0, 8) || name.size() <= STAMP_LENGTH || name[8] != '-' ||
        !digits(name, 9, 6) || name[15] != '-')
        return false;
    size_t at = STAMP_LENGTH;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
        ++at;
    const size_t numberLength = at - STAMP_LENGTH;
    // Two digits is the least "%02ld" writes; six at most keep the strtol below within a long.
    if (numberLength < 2 || numberLength > 6)
        return false;
    const std::string tail = name.substr(at);
    if (tail.size() != 3 + std::strlen(REPLAY_EXTENSION) || tail.compare(0, 2, "-m") != 0 ||
        tail[2] < '1' || tail[2] > '8' || tail.compare(3, std::string::npos, REPLAY_EXTENSION) != 0)
        return false;
    out.strStamp = name.substr(0, STAMP_LENGTH);
    out.nNumber = std::strtol(name.c_str() + STAMP_LENGTH, nullptr, 10);
    return true;
}

/// Files only, never what a link points at.
bool isPlainFile(const fs::directory_entry& entry) {
    std::error_code ec;
    // symlink_status looks at the entry itself. On an error the type is not regular, so an entry
    // that cannot be examined is left alone.
    return entry.symlink_status(ec).type() == fs::file_type::regular;
}

/// Temporary files of an earlier write that was killed half-way. A write
/// takes well under a second; a fresh one may be another game's, writing.
void removeStaleTemporaries(const fs::path& directory) {
    std::error_code ec;
    const auto stale = fs::file_time_type::clock::now() - STALE_AFTER;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        // A failed last_write_time returns the earliest time there is, which would pass for stale,
        // so ec is tested right after it.
        if (!isKeptReplayTemporaryName(name) || !isPlainFile(entry) ||
            fs::last_write_time(entry.path(), ec) > stale || ec)
            continue;
        if (!fs::remove(entry.path(), ec))
            eng::log("replay: cannot remove %s", entry.path().c_str());
    }
}

// With keep 3 and five older replays, others is 2 and the loop removes indexes 0 to 2, leaving the
// two newest beside the written one. A keep of 0 or less removes all the older ones.
void removeOldest(const fs::path& directory, const fs::path& written, int keep) {
    std::vector<std::pair<KEPT_NAME, fs::path>> replays;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        KEPT_NAME parts;
        if (entry.path() != written && isPlainFile(entry) &&
            parseKeptName(entry.path().filename().string(), parts))
            replays.emplace_back(parts, entry.path());
    }
    // The one just written counts among those kept.
    const size_t others = static_cast<size_t>(std::max(keep - 1, 0));
    if (replays.size() <= others)
        return;
    std::sort(replays.begin(), replays.end());
    for (size_t i = 0; i + others < replays.size(); ++i) {
        if (!fs::remove(replays[i].second, ec))
            eng::log("replay: cannot remove %s", replays[i].second.c_str());
    }
}

} // namespace

bool isKeptReplayName(const std::string& name) {
    KEPT_NAME parts;
    return parseKeptName(name, parts);
}

bool isKeptReplayTemporaryName(const std::string& name) {
    const size_t mark = name.rfind(REPLAY_TEMPORARY_MARK);
    // Exactly six letters or digits must follow the mark, and what stands before it must be a full
    // kept name.
    if (mark == std::string::npos || name.size() != mark + std::strlen(REPLAY_TEMPORARY_MARK) + 6)
        return false;
    for (size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return isKeptReplayName(name.substr(0, mark));
}

std::string keepReplay(const std::string& directory, const REPLAY& replay, int keep) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        eng::log("replay: cannot make %s (%s)", directory.c_str(), ec.message().c_str());
        return {};
    }
    removeStaleTemporaries(directory);
    // Battles within the same second are numbered, so names still sort by age.
    const std::string stamp = timeStamp();
    // One past the highest number in use, not the first gap: with 00 and 02 present the new replay
    // gets 03 and sorts after both.
    long number = 0;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        KEPT_NAME parts;
        if (parseKeptName(entry.path().filename().string(), parts) && parts.strStamp == stamp)
            number = std::max(number, parts.nNumber + 1);
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s%02ld-m%d%s", stamp.c_str(), number, replay.setup.nMission,
                  REPLAY_EXTENSION);
    const fs::path path = fs::path(directory) / name;
    std::string error;
    if (!writeReplayFile(path.string(), replay, error)) {
        eng::log("replay: %s", error.c_str());
        return {};
    }
    // Reached only after a successful write, so a failed one costs no older replay.
    removeOldest(directory, path, keep);
    return path.string();
}
