// The two map tiles that scroll under the battle meet without a seam: at
// every scroll offset and window scale the rows where they join are as
// bright as the map around them (no dark line across the screen).

#include "battle/GameScene.h"
#include "battle/battle_nodes.h"
#include "engine/desktop.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

/// Mean brightness (0 to 255) of pixel row `y` across the design area.
float rowBrightness(const eng::OffscreenFrame& frame, int y, int x0, int x1) {
    float sum = 0;
    for (int x = x0; x < x1; ++x) {
        const eng::Color4 p = frame.pixel(x, y);
        sum += (p.r + p.g + p.b) / 3.0f;
    }
    return sum / static_cast<float>(x1 - x0);
}

} // namespace

TEST(MapJoin, TheTilesMeetWithoutADarkRowAtEveryOffsetAndScale) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CGlobalData& global = CGlobalData::getSingleton();
    global.reloadFromStore();
    global.setSelectedPlayerID(0);
    global.setLevelID(0);
    eng::Scene* scene = GameScene::createScene();
    eng::Director::get().runWithScene(scene);
    engine.step(1);
    GameScene* battle = nullptr;
    for (eng::Node* child : scene->getChildren())
        if ((battle = dynamic_cast<GameScene*>(child)))
            break;
    ASSERT_NE(battle, nullptr);
    const std::vector<eng::Sprite*> tiles = test::mapTiles(battle);
    ASSERT_EQ(tiles.size(), 2u);
    // Only the map is drawn; the battle stands still and the map is moved by hand.
    for (eng::Node* child : battle->getChildren()) {
        if (std::find(tiles.begin(), tiles.end(), child) == tiles.end())
            child->setVisible(false);
    }
    eng::Director::get().pause();

    struct Size {
        int w, h;
        int frames; // drawn, each after seven logic steps of scrolling
    } sizes[] = {
        {360, 600, 240}, {480, 800, 160}, {700, 900, 120}, {413, 777, 200}, {1080, 1920, 30}};
    int checked = 0;
    for (const Size& size : sizes) {
        eng::OffscreenFrame frame(size.w, size.h);
        ASSERT_TRUE(frame.isValid());
        const float scale = std::min(size.w / 480.0f, size.h / 800.0f);
        const float left = (size.w - 480 * scale) / 2, top = (size.h - 800 * scale) / 2;
        const int x0 = static_cast<int>(std::ceil(left)) + 1;
        const int x1 = static_cast<int>(left + 480 * scale) - 1;
        // Many offsets, past wraps of the tiles (which swap every 436 steps).
        for (int i = 0; i < size.frames; ++i) {
            for (int k = 0; k < 7; ++k)
                battle->moveMap(1.0f / 60);
            eng::Sprite* lower = test::mapTiles(battle).front();
            const float joinY = lower->getPositionY() + lower->getContentSize().height / 2;
            if (joinY < 8 || joinY > 792)
                continue; // the join is off the screen or at its edge
            frame.drawDirectorFrame();
            const float joinRow = top + (800 - joinY) * scale;
            const int row = static_cast<int>(std::floor(joinRow));
            const float around = std::min(rowBrightness(frame, row - 3, x0, x1),
                                          rowBrightness(frame, row + 3, x0, x1));
            for (int y = row - 1; y <= row + 1; ++y) {
                const float here = rowBrightness(frame, y, x0, x1);
                ASSERT_GT(here, 0.8f * around)
                    << size.w << "x" << size.h << " join at design y " << joinY << ", row " << y;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 400) << "the join was on the screen for most frames";
}
