// Where pictures of the main menu overlap, drawn by the desktop renderer at
// one pixel a point: the exit question hides the title behind it, and the
// carousel's arrows leave the neighbouring buttons' names clear.

#include "engine/desktop.h"
#include "engine/headless.h"
#include "frontend/MainUIScene.h"
#include "frontend/main_menu_nodes.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class MenuLayout : public ::testing::Test {
protected:
    void SetUp() override {
        CGlobalData::getSingleton().reloadFromStore();
        eng::Director::get().runWithScene(MainUIScene::createScene());
        engine.step(60); // the titles have come in
        menu = eng::firstChildOf<MainUIScene>(eng::Director::get().getRunningScene());
        ASSERT_NE(menu, nullptr);
    }
    /// The menu as it stands, drawn.
    std::vector<eng::Color4> draw() {
        eng::OffscreenFrame frame(480, 800);
        EXPECT_TRUE(frame.isValid());
        frame.drawDirectorFrame();
        std::vector<eng::Color4> pixels;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 480; ++x)
                pixels.push_back(frame.pixel(x, y));
        return pixels;
    }
    static bool same(eng::Color4 a, eng::Color4 b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
    /// The screen pixels (x, y from the top) inside `node`'s box.
    static std::function<bool(int, int)> inside(const eng::Node* node) {
        const eng::Rect b = node->getBoundingBox();
        const eng::Vec2 low = node->getParent()->convertToWorldSpace(b.origin);
        const eng::Rect box(low.x, low.y, b.size.width, b.size.height);
        return [box](int x, int y) {
            return box.contains({static_cast<float>(x) + 0.5f, 799.5f - static_cast<float>(y)});
        };
    }

    eng::HeadlessEngine engine{KORVANTA_ASSET_DIR};
    MainUIScene* menu = nullptr;
};

} // namespace

TEST_F(MenuLayout, TheExitQuestionHidesTheTitleBehindIt) {
    menu->toPopExitDialog();
    engine.step(1);
    eng::Node* frame = test::findByFrame(menu, test::langFrame("%sISExit.png"));
    eng::Node* subtitle = test::findByFrame(menu, test::langFrame("%sTitle0.png"));
    ASSERT_TRUE(frame && subtitle);
    const auto inFrame = inside(frame);
    ASSERT_TRUE(inside(subtitle)(240, 320)) << "the title lies behind the question";
    const std::vector<eng::Color4> with = draw();
    subtitle->setVisible(false);
    const std::vector<eng::Color4> without = draw();
    int differing = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480; ++x)
            if (inFrame(x, y) && !same(with[y * 480 + x], without[y * 480 + x]))
                ++differing;
    EXPECT_EQ(differing, 0) << "pixels of the question where the title shows through";
}

TEST_F(MenuLayout, TheCarouselArrowsLeaveTheNeighboursNamesClear) {
    // Wherever an arrow is drawn, the button beneath it shows no lettering:
    // the names are white, the faces orange (little blue), the previews
    // faded over the coast.
    for (int turn = 0; turn < MainUIScene::ITEM_COUNT; ++turn) {
        SCOPED_TRACE(testing::Message() << "current button " << test::currentItem(menu));
        const std::vector<eng::Color4> shown = draw();
        std::vector<eng::MenuItem*> arrows = {
            test::findByFrame<eng::MenuItem>(menu, "LeftArrow.png"),
            test::findByFrame<eng::MenuItem>(menu, "RightArrow.png")};
        for (eng::MenuItem* arrow : arrows)
            arrow->setVisible(false);
        const std::vector<eng::Color4> hidden = draw();
        int underArrows = 0, lettering = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (same(shown[i], hidden[i]))
                continue;
            ++underArrows;
            const eng::Color4 p = hidden[i];
            if (p.r > 150 && p.g > 150 && p.b > 150)
                ++lettering;
        }
        EXPECT_GT(underArrows, 400) << "the arrows are drawn";
        EXPECT_EQ(lettering, 0);
        for (eng::MenuItem* arrow : arrows)
            arrow->setVisible(true);
        menu->toRightCallback(nullptr);
        engine.step(1);
    }
}
