/*
 * Files a recording under a name built from the local time, a running number and the mission, then
 * trims the directory to the newest ones. Age is judged from the names alone, so the name format
 * and the sort used for trimming depend on each other. Trimming comes last and is skipped when the
 * write fails, so a failed write costs no older recording.
 */
#include "replay/ReplayKeep.h"

#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Local time down to the second; names sort by age.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

void removeOldest(const fs::path& directory, int keep) {
    std::vector<fs::path> replays;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == REPLAY_EXTENSION)
            replays.push_back(entry.path());
    }
    if (static_cast<int>(replays.size()) <= keep)
        return;
    std::sort(replays.begin(), replays.end());
    // With 5 files and a `keep` of 3 the loop stops at i = 2, since 2 + 3 is not below 5: the two
    // oldest go.
    for (size_t i = 0; i + static_cast<size_t>(keep) < replays.size(); ++i) {
        if (!fs::remove(replays[i], ec))
            eng::log("replay: cannot remove %s", replays[i].c_str());
    }
}

} // namespace

void keepReplay(const std::string& directory, const REPLAY& replay, int keep) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        eng::log("replay: cannot make %s (%s)", directory.c_str(), ec.message().c_str());
        return;
    }
    // Battles within the same second are numbered, so names still sort by age.
    const std::string stamp = timeStamp() + "-";
    int number = 0;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        // The highest number found plus one is taken, not the count of files; atoi stops at the
        // dash, so "03-m2.kvr" gives 3 and the next battle gets 4.
        const std::string name = entry.path().filename().string();
        if (name.compare(0, stamp.size(), stamp) == 0)
            number = std::max(number, std::atoi(name.c_str() + stamp.size()) + 1);
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s%02d-m%d%s", stamp.c_str(), number, replay.setup.nMission,
                  REPLAY_EXTENSION);
    const fs::path path = fs::path(directory) / name;
    std::string error;
    if (!writeReplayFile(path.string(), replay, error)) {
        eng::log("replay: %s", error.c_str());
        return;
    }
    removeOldest(directory, keep);
}
