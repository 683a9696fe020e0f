// Every front-end screen drawn by the desktop renderer offscreen: all its
// pictures are found and the screen is not blank. With KORVANTA_SHOTS set to
// a directory, each screen is also written there as a PNG for a look.

#include "battle/GameScene.h"
#include "bridge/ExitRecommendLayer.h"
#include "bridge/IconRecommendLayer.h"
#include "engine/desktop.h"
#include "engine/headless.h"
#include "frontend/LevelScene.h"
#include "frontend/MainUIScene.h"
#include "frontend/MissionScene.h"
#include "frontend/SelectScene.h"
#include "frontend/main_menu_nodes.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

/// Distinct colours on a 10-pixel grid: a blank or one-picture screen has few.
size_t colourCount(const eng::OffscreenFrame& frame) {
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.height(); y += 10)
        for (int x = 0; x < frame.width(); x += 10) {
            const eng::Color4 p = frame.pixel(x, y);
            colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
        }
    return colours.size();
}

} // namespace

TEST(FrontendPictures, EveryScreenFindsItsPicturesAndDrawsSomething) {
    struct Case {
        const char* name;
        std::function<eng::Scene*()> make;
        std::function<void(eng::Scene*)> open; // taps to reach the page
    } cases[] = {
        {"menu", MainUIScene::createScene, {}},
        {"options", MainUIScene::createScene,
         [](eng::Scene* s) {
             MainUIScene* m = eng::firstChildOf<MainUIScene>(s);
             m->toRightCallback(nullptr);
             m->toRightCallback(nullptr);
             m->toMainCallback(nullptr);
         }},
        {"highscores", MainUIScene::createScene,
         [](eng::Scene* s) {
             MainUIScene* m = eng::firstChildOf<MainUIScene>(s);
             m->toRightCallback(nullptr);
             m->toMainCallback(nullptr);
         }},
        {"help", MainUIScene::createScene,
         [](eng::Scene* s) {
             MainUIScene* m = eng::firstChildOf<MainUIScene>(s);
             m->toLeftCallback(nullptr);
             m->toLeftCallback(nullptr);
             m->toMainCallback(nullptr);
         }},
        {"exit", MainUIScene::createScene,
         [](eng::Scene* s) {
             eng::firstChildOf<MainUIScene>(s)->toPopExitDialog();
         }},
        {"fighters", SelectScene::createScene, {}},
        {"missions", LevelScene::createScene, {}},
        {"briefing", MissionScene::createScene, {}},
        {"configuration", MissionScene::createScene,
         [](eng::Scene* s) {
             eng::firstChildOf<MissionScene>(s)->adjustFighterCallback(nullptr);
         }},
        {"help-desktop",
         [] {
             eng::Director::get().setInputKind(eng::InputKind::Desktop);
             return MainUIScene::createScene();
         },
         [](eng::Scene* s) {
             MainUIScene* m = eng::firstChildOf<MainUIScene>(s);
             m->toLeftCallback(nullptr);
             m->toLeftCallback(nullptr);
             m->toMainCallback(nullptr);
         }},
        {"pause", GameScene::createScene,
         [](eng::Scene* s) {
             eng::firstChildOf<GameScene>(s)->pauseCallback(nullptr);
         }},
        {"result", GameScene::createScene,
         [](eng::Scene* s) {
             eng::firstChildOf<GameScene>(s)->scoreCurLevel();
         }},
    };
    const char* shots = std::getenv("KORVANTA_SHOTS");
    for (const Case& c : cases) {
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        CGlobalData::getSingleton().reloadFromStore();
        std::vector<std::string> missing;
        eng::setLogSink([&](const std::string& line) {
            if (line.find("missing") != std::string::npos)
                missing.push_back(line);
        });
        // The menu loads the atlases every later screen uses.
        eng::Director::get().runWithScene(MainUIScene::createScene());
        engine.step(1);
        eng::Scene* scene = c.make();
        eng::Director::get().replaceScene(scene);
        engine.step(1);
        if (c.open)
            c.open(scene);
        engine.step(60); // the title has slid in
        eng::setLogSink({});
        EXPECT_EQ(missing, std::vector<std::string>{}) << c.name;

        // At the design size, one pixel per point, so a picture shows where
        // the layout puts each part.
        eng::OffscreenFrame frame(480, 800);
        ASSERT_TRUE(frame.isValid());
        frame.drawDirectorFrame();
        EXPECT_GT(colourCount(frame), 20u) << c.name << " looks blank";
        if (shots) {
            EXPECT_TRUE(frame.savePng(std::string(shots) + "/" + c.name + ".png"));
        }
    }
}

// The main menu with the host side's lists ready: the icon strip above the
// carousel, and the exit dialog the back key opens with its advertised app.
TEST(FrontendPictures, RecommendationLayersDrawOverTheMenu) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData::getSingleton().reloadFromStore();
    std::string dir = (std::filesystem::temp_directory_path() / "korvanta-shots-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir += "/";
    // Any real pictures stand in for what the Java side downloads.
    for (const char* icon : {"a.png", "b.png", "c.png", "d.png", "e.png"})
        std::filesystem::copy_file(std::string(KORVANTA_ASSET_DIR) + "/item/Item.png", dir + icon);
    std::filesystem::copy_file(std::string(KORVANTA_ASSET_DIR) + "/enemy/NPC_Plane.png",
                               dir + "app.png");
    eng::FileUtils::get().setWritablePath(dir);
    eng::Settings& settings = eng::Director::get().settings();
    settings.setString("icon_key", "org.a-a.png;org.b-b.png;org.c-c.png;org.d-d.png;org.e-e.png;");
    settings.setBool("iconLoad", true);
    settings.setString("exit_key", "org.app-100-app.png;");
    settings.setBool("exitLoad", true);

    eng::Director::get().runWithScene(MainUIScene::createScene());
    engine.step(60);
    MainUIScene* menu = eng::firstChildOf<MainUIScene>(eng::Director::get().getRunningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(test::iconStrip(menu)->getPackages().size(), 5u);
    struct Shot {
        const char* name;
        std::function<void()> open;
    } pictures[] = {
        {"menu-icons", {}},
        {"options-icons", // the strip stays with the carousel
         [menu] {
             menu->toRightCallback(nullptr);
             menu->toRightCallback(nullptr);
             menu->toMainCallback(nullptr);
         }},
        {"exit-dialog",
         [menu] {
             menu->toTouchBackCall(nullptr);
             menu->onKeyReleased(eng::KeyCode::Back);
         }},
    };
    const char* shots = std::getenv("KORVANTA_SHOTS");
    for (const Shot& shot : pictures) {
        if (shot.open)
            shot.open();
        engine.step(1);
        eng::OffscreenFrame frame(480, 800);
        ASSERT_TRUE(frame.isValid());
        frame.drawDirectorFrame();
        EXPECT_GT(colourCount(frame), 20u) << shot.name << " looks blank";
        if (shots) {
            EXPECT_TRUE(frame.savePng(std::string(shots) + "/" + shot.name + ".png"));
        }
    }
    EXPECT_TRUE(ExitRecommendLayer::getInstance()->isVisible());
    EXPECT_EQ(ExitRecommendLayer::getInstance()->getUrl(), "market://details?id=org.app");
    eng::FileUtils::get().setWritablePath("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
