// On the desktop Rate opens the game's store page in the player's browser:
// SDL hands the address to xdg-open, here a stand-in on PATH that writes
// down what it was given.

#include "bridge/HostSide.h"
#include "engine/desktop.h"
#include "frontend/MainUIScene.h"
#include "frontend/frontend_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class RateInBrowser : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        m_dir = fs::temp_directory_path() / ("korvanta-xdg-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        const fs::path script = m_dir / "xdg-open";
        // Written to the side and moved, so the file appears whole.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << (m_dir / "got.part")
                              << "\" && mv \"" << (m_dir / "got.part") << "\" \"" << (m_dir / "got")
                              << "\"\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        ::setenv("PATH", (m_dir.string() + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", m_oldPath.c_str(), 1);
        fs::remove_all(m_dir);
        FrontendTest::TearDown();
    }
    /// What the stand-in was given, once it has run (it runs on its own, the
    /// game does not wait for the browser); empty if it never does.
    std::string opened() const {
        const fs::path got = m_dir / "got";
        for (int i = 0; i < 2000 && !fs::exists(got); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(got);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_dir;
    std::string m_oldPath;
};

TEST_F(RateInBrowser, RateGivesXdgOpenTheStorePage) {
    eng::DesktopPlatform platform; // the desktop's browser
    HostSide::installWhereBrowserOpens();
    MainUIScene* menu = show<MainUIScene>(MainUIScene::createScene());
    ASSERT_NE(menu, nullptr);
    tap(itemOf(menu, "%sGameMute.png"));
    EXPECT_EQ(opened(), "https://store.korvanta.example/details?id=com.korvanta.game\n");
}

} // namespace
