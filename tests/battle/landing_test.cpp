// The end of a cleared mission in numbers: the fighter flies to (240, 160),
// the airport scrolls in at map speed and stops once its top is more than 5
// points below the top of the screen, and the fighter lands a quarter of the
// airport's height above its centre (missions 1 and 5) or leaves over the top.

#include "battle_fixture.h"

namespace {

constexpr float MAP_STEP = 110.0f / 60; // points the airport moves per frame

} // namespace

TEST_F(BattleTest, ClearedMissionFliesToTheApproachPointAndLandsOnTheAirport) {
    struct Case {
        int mission;
        bool touchDown; // else it leaves over the top edge
    } const cases[] = {{1, true}, {5, true}, {2, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission);
        global().reloadFromStore();
        startBattle(c.mission);
        waitForActiveFighter();
        CPlayerSprite* player = fighter();
        ASSERT_NE(player, nullptr);
        player->setTargetPoint({100, 600});
        step(90, true);
        global().setLevelClear(true);
        step(1, true);

        eng::Sprite* airport = static_cast<eng::Sprite*>(
            findNode(m_layer, [](eng::Node* n) { return showsFrame(n, "Airport.png"); }));
        ASSERT_NE(airport, nullptr);
        EXPECT_EQ(airport->isVisible(), c.touchDown);
        EXPECT_EQ(airport->getLocalZOrder(), 1);
        const float height = airport->getContentSize().height;
        ASSERT_GT(height, 0);
        EXPECT_NEAR(airport->getPositionY(), 800 + height / 2, 1e-3f)
            << "it comes in from just above the screen";
        EXPECT_FLOAT_EQ(airport->getPositionX(), 240);

        // It moves with the map until its top is more than 5 points below the top.
        const float stop = 800 - height / 2 - 5;
        float last = airport->getPositionY();
        int frames = 0;
        while (frames < 60 * 30) {
            step(1, true);
            ++frames;
            const float y = airport->getPositionY();
            if (y == last)
                break;
            EXPECT_NEAR(last - y, MAP_STEP, 1e-3f);
            last = y;
        }
        EXPECT_LT(last, stop);
        EXPECT_GE(last + MAP_STEP, stop) << "it stopped on the first frame past the line";
        EXPECT_EQ(player->getCurState(), CPlayerSprite::PLAYER_STATE_ARRIVED);

        // 1.5 s of landing.
        step(95, true);
        EXPECT_EQ(airport->getPositionY(), last) << "the airport stays put";
        if (c.touchDown) {
            EXPECT_NEAR(player->getPositionX(), 240, 1e-3f);
            EXPECT_NEAR(player->getPositionY(), last + 0.25f * height, 1e-3f);
            EXPECT_FLOAT_EQ(player->getScale(), 0.5f);
        } else {
            EXPECT_NEAR(player->getPositionX(), 240, 1e-3f);
            EXPECT_NEAR(player->getPositionY(), 800 + 27.5f, 1e-3f);
            EXPECT_FLOAT_EQ(player->getScale(), 1.0f);
        }
    }
}

TEST_F(BattleTest, AutoFlyEndsAtTheApproachPointWhereverTheFighterWas) {
    for (eng::Vec2 from : {eng::Vec2{20, 700}, eng::Vec2{460, 40}, eng::Vec2{240, 160}}) {
        SCOPED_TRACE(testing::Message() << from.x << "," << from.y);
        global().reloadFromStore();
        startBattle(1);
        waitForActiveFighter();
        CPlayerSprite* player = fighter();
        player->setPosition(from);
        player->setTargetPoint(from);
        global().setLevelClear(true);
        step(1, true);
        EXPECT_EQ(player->getTargetPoint(), (eng::Vec2{240, 160}));
        EXPECT_EQ(player->getLocalZOrder(), 20) << "below the clouds while landing";
        for (int i = 0; i < 180 && player->getCurState() != CPlayerSprite::PLAYER_STATE_ARRIVED;
             ++i)
            step(1, true);
        EXPECT_EQ(player->getCurState(), CPlayerSprite::PLAYER_STATE_ARRIVED);
        EXPECT_EQ(player->getPosition(), (eng::Vec2{240, 160}));
    }
}

TEST_F(BattleTest, TheResultPanelOpensTwoSecondsAfterTheLanding) {
    // Whether the fighter touches down or leaves over the top.
    for (int mission : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "mission " << mission);
        global().reloadFromStore();
        startBattle(mission);
        waitForActiveFighter();
        global().setLevelClear(true);
        for (int i = 0; i < 60 * 30 && m_layer->getState() != GameScene::LEVEL_STATE_LANDED; ++i)
            step(1, true);
        ASSERT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_LANDED);
        eng::Node* panel = node("MainBG.png");
        ASSERT_NE(panel, nullptr);
        int frames = 0;
        while (!panel->isVisible() && frames < 60 * 5) {
            step(1, true);
            ++frames;
        }
        // 2 s of frames; the last of them may fall short by a rounding.
        EXPECT_GE(frames, 120);
        EXPECT_LE(frames, 121);
        EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_RESULT);
    }
}
