// Every front-end screen drawn by the desktop renderer offscreen: all its
// pictures are found and the screen is not blank. With KORVANTA_SHOTS set to
// a directory, each screen is also written there as a PNG for a look.

#include "engine/desktop.h"
#include "engine/headless.h"
#include "frontend/LevelScene.h"
#include "frontend/MainUIScene.h"
#include "frontend/MissionScene.h"
#include "frontend/SelectScene.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

template <class L> L* layerOf(eng::Scene* scene) {
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<L*>(child))
            return layer;
    return nullptr;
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
             MainUIScene* m = layerOf<MainUIScene>(s);
             m->toRightCallback(nullptr);
             m->toRightCallback(nullptr);
             m->toMainCallback(nullptr);
         }},
        {"highscores", MainUIScene::createScene,
         [](eng::Scene* s) {
             MainUIScene* m = layerOf<MainUIScene>(s);
             m->toRightCallback(nullptr);
             m->toMainCallback(nullptr);
         }},
        {"exit", MainUIScene::createScene,
         [](eng::Scene* s) {
             layerOf<MainUIScene>(s)->toPopExitDialog();
         }},
        {"fighters", SelectScene::createScene, {}},
        {"missions", LevelScene::createScene, {}},
        {"briefing", MissionScene::createScene, {}},
        {"configuration", MissionScene::createScene,
         [](eng::Scene* s) {
             layerOf<MissionScene>(s)->adjustFighterCallback(nullptr);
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

        eng::OffscreenFrame frame(360, 600);
        ASSERT_TRUE(frame.isValid());
        frame.drawDirectorFrame();
        std::set<uint32_t> colours;
        for (int y = 0; y < 600; y += 10)
            for (int x = 0; x < 360; x += 10) {
                const eng::Color4 p = frame.pixel(x, y);
                colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
            }
        EXPECT_GT(colours.size(), 20u) << c.name << " looks blank";
        if (shots) {
            EXPECT_TRUE(frame.savePng(std::string(shots) + "/" + c.name + ".png"));
        }
    }
}
