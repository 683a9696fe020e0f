// A battle played on a pack that lacks every file: it goes on, and the log
// names each missing picture, font and sound once, not once per use.

#include "battle_fixture.h"

#include "engine/files.h"
#include "engine/log.h"

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

class MissingPackTest : public BattleTest {};

TEST_F(MissingPackTest, EachMissingResourceIsLoggedOnce) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() /
                                        ("korvanta-empty-pack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    eng::FileUtils::get().setResourceRoot(empty.string());
    std::map<std::string, int> lines;
    eng::setLogSink([&lines](const std::string& line) { ++lines[line]; });
    ASSERT_NE(startBattle(2), nullptr);
    step(60 * 40);
    eng::setLogSink({});
    std::filesystem::remove_all(empty);

    bool shotsWereMissed = false;
    for (const auto& [line, count] : lines) {
        shotsWereMissed |= line.find("projectile") != std::string::npos;
        // The fighter's "hurt:" line is a debug trace of each hit, not a
        // report of something missing.
        if (line.rfind("hurt:", 0) != 0) {
            EXPECT_EQ(count, 1) << line;
        }
    }
    EXPECT_TRUE(shotsWereMissed) << "the battle fired no shot to miss a picture for";
}

} // namespace
