// The player's battles kept in the data directory: the newest ones stay.

#include "replay/ReplayKeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

TEST(ReplayKeep, OnlyTheNewestStayAndOtherFilesAreLeftAlone) {
    const fs::path dir = fs::path(::testing::TempDir()) / "korvanta-replays-keep";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "notes.txt") << "the player's own file";
    REPLAY replay;
    replay.strGameVersion = gameVersion();
    for (int i = 0; i < 25; ++i) {
        replay.setup.nMission = 1 + i % 8;
        replay.nSteps = static_cast<uint32_t>(i); // tells the files apart
        keepReplay((dir / "replays").string(), replay, 20);
    }
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir / "replays"))
        kept.push_back(entry.path());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 20u);
    // The five oldest went: what is left are battles 5 to 24, in order.
    for (size_t i = 0; i < kept.size(); ++i) {
        REPLAY back;
        std::string error;
        ASSERT_TRUE(readReplayFile(kept[i].string(), back, error)) << error;
        EXPECT_EQ(back.nSteps, i + 5) << kept[i];
        EXPECT_EQ(kept[i].extension(), ".kvr");
    }
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    fs::remove_all(dir);
}
