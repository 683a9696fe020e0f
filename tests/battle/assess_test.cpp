// Assessment badges pop where they are made and remove themselves.

#include "battle/CAssess.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

namespace {

// The engine is declared before the texture, so it is built first and destroyed last, once the
// texture has gone.
struct AssessTest : ::testing::Test {
    eng::HeadlessEngine engine{KORVANTA_ASSET_DIR};
    eng::Texture texture{"badge", 64, 64};
    eng::Scene* scene = nullptr;

    void SetUp() override {
        eng::Director::get().setLanguage(eng::Language::English);
        // Nothing is registered here for kind 42, which the test without a picture relies on.
        for (const char* name : {"EN_Assess01.png", "EN_Assess14.png"})
            eng::SpriteFrameCache::get().addFrame(
                name, eng::SpriteFrame::create(&texture, {0, 0, 32, 16}, false, {}, {32, 16}));
        scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
    }
};

} // namespace

TEST_F(AssessTest, BadgeShowsItsKindsPictureAndLivesThreeTenthsOfASecond) {
    struct Case {
        // Picture numbers run one ahead of the kinds: kind 0 shows 01 and kind 13 shows 14.
        int kind;
        const char* frame;
    } cases[] = {{0, "EN_Assess01.png"}, {13, "EN_Assess14.png"}};
    for (const Case& c : cases) {
        CAssess* badge = CAssess::createAssess({c.kind, {100, 200}});
        ASSERT_NE(badge, nullptr);
        scene->addChild(badge, 58);
        EXPECT_EQ(badge->getSpriteFrame(), eng::SpriteFrameCache::get().getFrame(c.frame));
        EXPECT_EQ(badge->getPosition(), (eng::Vec2{100, 200}));
        engine.step(6); // 0.1 s: fully grown
        EXPECT_NEAR(badge->getScale(), 1.5f, 1e-3f);
        // 6 + 11 = 17 frames, about 0.283 s; the single step after it makes 18, which is 0.3 s.
        engine.step(11);
        EXPECT_EQ(badge->getParent(), scene) << "still there just before 0.3 s";
        engine.step(1);
        // Both cases share one scene, so a badge left over from the first would also fail this
        // check in the second.
        EXPECT_TRUE(scene->getChildren().empty()) << "gone at 0.3 s";
    }
}

TEST_F(AssessTest, BadgeWithoutAPictureStillRemovesItself) {
    CAssess* badge = CAssess::createAssess({42, {10, 10}});
    ASSERT_NE(badge, nullptr);
    scene->addChild(badge, 58);
    EXPECT_EQ(badge->getSpriteFrame(), nullptr);
    // One frame more than the 18 that make up 0.3 s.
    engine.step(19);
    EXPECT_TRUE(scene->getChildren().empty());
}
