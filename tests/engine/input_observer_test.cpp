// The input observer: it sees what is handed in from outside, may drop it,
// and does not see the playback's own deliveries or what a handler feeds back.

#include "engine/input_scene.h"

#include <gtest/gtest.h>

namespace {

using eng::InputEvent;
using Strings = std::vector<std::string>;

class InputObserverTest : public test::InputSceneTest {
protected:
    std::vector<InputEvent> seen;
    bool admitting = true;

    void SetUp() override {
        test::InputSceneTest::SetUp();
        input().setObserver([this](const InputEvent& e) {
            seen.push_back(e);
            return admitting;
        });
    }
};

TEST_F(InputObserverTest, SeesEachEventOnceAndCanDropIt) {
    listen(scene, "s");
    input().touchBegan(3, {10, 20});
    input().touchBegan(3, {11, 21}); // begins again: the old touch is cancelled inside
    input().touchMoved(3, {12, 22});
    input().touchEnded(3, {13, 23});
    input().acceleration({0.5, -0.25, 0, 2.0});
    input().keyReleased(eng::KeyCode::Back);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].type, InputEvent::Type::TouchBegan);
    EXPECT_EQ(seen[1].type, InputEvent::Type::TouchBegan);
    EXPECT_EQ(seen[2].type, InputEvent::Type::TouchMoved);
    EXPECT_EQ(seen[3].type, InputEvent::Type::TouchEnded);
    EXPECT_EQ(seen[3].id, 3);
    EXPECT_EQ(seen[3].point, (eng::Vec2{13, 23}));
    EXPECT_EQ(seen[4].acceleration.y, -0.25);
    EXPECT_EQ(seen[4].acceleration.timestamp, 2.0);
    EXPECT_EQ(seen[5].key, eng::KeyCode::Back);
    EXPECT_EQ(heard, (Strings{"s:began", "s:cancelled", "s:began", "s:moved", "s:ended"}));

    heard.clear();
    admitting = false;
    tap({5, 5});
    EXPECT_TRUE(heard.empty());
}

TEST_F(InputObserverTest, OwnDeliveriesAndFedBackEventsPassUnseen) {
    admitting = false; // a playback: the live input is shut out
    auto* l = new eng::TouchListener();
    l->onBegan = [this](const eng::Touch& t) {
        heard.push_back("began " + std::to_string(t.id));
        if (t.id == 1)
            input().touchBegan(2, t.location); // a handler feeding input back in
        return true;
    };
    input().addTouchListener(l, scene);
    l->release();
    input().deliver({InputEvent::Type::TouchBegan, 1, {40, 40}, {}, eng::KeyCode::Other});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(heard, (Strings{"began 1", "began 2"}));

    input().setObserver(nullptr);
    input().touchBegan(4, {1, 1});
    EXPECT_EQ(heard.back(), "began 4");
}

} // namespace
