// The column of buttons on fighter and mission selection: where each button
// stands, that it carries its row, and where its lock sits on it.

#include "frontend_fixture.h"

#include "frontend/LevelScene.h"
#include "frontend/SelectScene.h"

namespace {

struct Column {
    const char* screen;
    float rowStep;    // button heights between rows
    float lockInset;  // points in from the right end
    float lockHeight; // share of the button's height
};

void expectColumn(const Column& c, const std::vector<eng::MenuItem*>& buttons,
                  const std::vector<eng::Sprite*>& locks) {
    const eng::Size win = eng::Director::get().getVisibleSize();
    ASSERT_EQ(buttons.size(), locks.size()) << c.screen;
    ASSERT_FALSE(buttons.empty()) << c.screen;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const eng::MenuItem* button = buttons[i];
        const eng::Size size = button->getContentSize();
        ASSERT_GT(size.height, 0) << c.screen << " button " << i << " has its picture";
        EXPECT_EQ(button->getUserData(), static_cast<intptr_t>(i)) << c.screen;
        EXPECT_FLOAT_EQ(button->getPositionX(), 0) << c.screen << " " << i;
        EXPECT_FLOAT_EQ(button->getPositionY(),
                        0.3f * win.height - c.rowStep * size.height * static_cast<float>(i))
            << c.screen << " " << i;

        const eng::Sprite* lock = locks[i];
        ASSERT_NE(lock, nullptr) << c.screen << " " << i;
        EXPECT_EQ(lock->getParent(), button) << c.screen << " " << i;
        EXPECT_FLOAT_EQ(lock->getPositionX(), size.width - c.lockInset) << c.screen << " " << i;
        EXPECT_FLOAT_EQ(lock->getPositionY(), size.height * c.lockHeight) << c.screen << " " << i;
    }
}

} // namespace

// Each screen is checked while it runs: the next one frees its nodes.
TEST_F(FrontendTest, ListScreensStackTheirButtonsAndPlaceEachLock) {
    SelectScene* select = show<SelectScene>(SelectScene::createScene());
    ASSERT_NE(select, nullptr);
    const std::vector<eng::MenuItem*> fighters = listButtons(select, "%sPlane%02d.png");
    expectColumn({"fighters", 1.1f, 13, 0.25f}, fighters, locksOn(fighters));

    LevelScene* levels = show<LevelScene>(LevelScene::createScene());
    ASSERT_NE(levels, nullptr);
    const std::vector<eng::MenuItem*> missions = listButtons(levels, "%sLevel%02d.png");
    expectColumn({"missions", 1.01f, 9, 0.5f}, missions, locksOn(missions));
}
