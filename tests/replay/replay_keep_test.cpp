// The player's battles kept in the data directory: the newest ones stay,
// only files of the game's own naming are ever removed (never the one just
// written), a link is never followed, and what a killed write left behind
// goes when the folder is next used.

#include "replay/ReplayKeep.h"
#include "replay/replay_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// A replay that reads back: its only record is the hash at its end (a
/// battle shorter than a hash interval).
REPLAY keptBattle(uint32_t steps, int mission = 1) {
    REPLAY replay;
    replay.strGameVersion = gameVersion();
    replay.setup.nMission = mission;
    replay.nSteps = steps; // tells the files apart
    replay.records.append(test::hashRecord(steps, 1));
    return replay;
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayKeepTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(keep);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> keptNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(keep))
            if (isKeptReplayName(entry.path().filename().string()) &&
                fs::is_regular_file(entry.symlink_status()))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // One folder a test: CTest runs them side by side.
    const fs::path dir =
        test::scratchPath(std::string("korvanta-keep-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const fs::path keep = dir / "replays";
};

} // namespace

TEST_F(ReplayKeepTest, OnlyTheNewestStayAndOtherFilesAreLeftAlone) {
    // The player's own files, of other names, and of the game's kind but
    // not of its naming.
    const std::vector<std::string> foreign = {"notes.txt", "my-best.kvr", "20200101-000000-00.kvr",
                                              "20200101-000000-00-m9.kvr",
                                              "20200101-000000-00-m1.kvr.bak"};
    for (const std::string& name : foreign)
        std::ofstream(keep / name) << "the player's own file";
    fs::create_directory(keep / "20200101-000000-01-m1.kvr"); // a folder of that name
    for (int i = 0; i < 25; ++i)
        ASSERT_FALSE(keepReplay(keep.string(), keptBattle(10 + i, 1 + i % 8), 20).empty());
    const std::vector<std::string> kept = keptNames();
    ASSERT_EQ(kept.size(), 20u);
    // The five oldest went: what is left are battles 5 to 24, in order.
    for (size_t i = 0; i < kept.size(); ++i) {
        REPLAY back;
        std::string error;
        ASSERT_TRUE(readReplayFile((keep / kept[i]).string(), back, error)) << error;
        EXPECT_EQ(back.nSteps, 10 + i + 5) << kept[i];
    }
    for (const std::string& name : foreign)
        EXPECT_EQ(contentOf(keep / name), "the player's own file") << name;
    EXPECT_TRUE(fs::is_directory(keep / "20200101-000000-01-m1.kvr"));
}

TEST_F(ReplayKeepTest, TheBattleJustWrittenStaysWhenItsNameSortsFirst) {
    // The clock went back: every replay already there has a later name.
    for (int i = 0; i < 3; ++i)
        std::ofstream(keep / ("29991231-23595" + std::to_string(i) + "-00-m1.kvr")) << "later";
    const std::string written = keepReplay(keep.string(), keptBattle(77), 2);
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(keptNames().size(), 2u);
    EXPECT_FALSE(fs::exists(keep / "29991231-235950-00-m1.kvr"));
}

TEST_F(ReplayKeepTest, LinksAreNeverFollowedNorRemoved) {
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "not a replay";
    // A link named as a kept replay, oldest of all.
    fs::create_symlink(victim, keep / "20000101-000000-00-m1.kvr");
    for (int i = 0; i < 3; ++i)
        keepReplay(keep.string(), keptBattle(10 + i), 1);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(keep / "20000101-000000-00-m1.kvr")));
    EXPECT_EQ(contentOf(victim), "not a replay");
    EXPECT_EQ(keptNames().size(), 1u);

    // A file written where a link stands replaces the link, not its target.
    const fs::path file = dir / "battle.kvr";
    fs::create_symlink(victim, file);
    std::string error;
    ASSERT_TRUE(writeReplayFile(file.string(), keptBattle(5), error)) << error;
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(contentOf(victim), "not a replay");
    REPLAY back;
    EXPECT_TRUE(readReplayFile(file.string(), back, error)) << error;
}

TEST_F(ReplayKeepTest, WhatAKilledWriteLeftGoesWhenTheFolderIsNextUsed) {
    const fs::path stale = keep / "20260101-120000-00-m3.kvr.part-k1ll3d";
    const fs::path fresh = keep / "20260101-120001-00-m3.kvr.part-wr1t1n";
    const fs::path theirs = keep / "notes.txt.part-abcdef";
    for (const fs::path& p : {stale, fresh, theirs})
        std::ofstream(p) << "half a file";
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(theirs, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_FALSE(keepReplay(keep.string(), keptBattle(9), 20).empty());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh)) << "another game's write in progress";
    EXPECT_TRUE(fs::exists(theirs));
    // And a write leaves nothing of its own behind.
    for (const auto& entry : fs::directory_iterator(keep)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(!isKeptReplayTemporaryName(name) || entry.path() == fresh) << name;
    }
}

TEST_F(ReplayKeepTest, AFileThatCannotBeWrittenSaysWhy) {
    std::string error;
    EXPECT_FALSE(
        writeReplayFile((dir / "no-such-folder" / "a.kvr").string(), keptBattle(1), error));
    EXPECT_EQ(error, "cannot write " + (dir / "no-such-folder" / "a.kvr").string() +
                         ": No such file or directory");
    EXPECT_FALSE(canWriteReplayFile(dir.string(), error));
    EXPECT_EQ(error, "cannot write " + dir.string() + ": it is a folder");
    EXPECT_TRUE(canWriteReplayFile((dir / "b.kvr").string(), error)) << error;
    EXPECT_FALSE(fs::exists(dir / "b.kvr"));
}
