// Number labels, progress bars and sliders.

#include "engine/input_scene.h"

#include "engine/captured_log.h"

#include <gtest/gtest.h>

namespace {

using eng::NumberLabel;
using eng::ProgressBar;
using eng::Rect;
using eng::RenderQueue;
using eng::Vec2;

// Checks number labels, progress bars and sliders by their numbers: the quads a visit puts in the
// queue, the visible fraction of a bar, and the values a slider reports. Frames for bars and
// sliders are made from one small test picture and put in the shared frame cache by hand, so the
// cache is emptied around each test. The slider test also sends touches through the scene of the
// base fixture, with a listening layer underneath to show which touches the slider keeps.
class WidgetsTest : public test::InputSceneTest {
protected:
    void SetUp() override {
        test::InputSceneTest::SetUp();
        // The fonts and pictures below are named relative to this root, so it has to be set before
        // the first of them is loaded.
        eng::FileUtils::get().setResourceRoot(KORVANTA_TEST_DATA);
        eng::SpriteFrameCache::get().removeAll();
    }
    void TearDown() override { eng::SpriteFrameCache::get().removeAll(); }
};

TEST_F(WidgetsTest, NumberLabelDrawsOneGlyphCellPerCharacter) {
    // tests/data/font/digits.png: 121 x 14, cells of 11 x 14: "/" then 0 to 9.
    NumberLabel* label = NumberLabel::create("0000000", "font/digits.png", 11, 14, '/');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0));
    label->setFormat("%07d", 1234);
    ASSERT_EQ(label->getString(), "0001234");
    EXPECT_EQ(label->getContentSize(), eng::Size(77, 14));

    RenderQueue queue;
    label->visit(queue, eng::Affine{});
    ASSERT_EQ(queue.quads().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const eng::Quad& q = queue.quads()[i];
        // For i = 3 the character is '1', two after '/', so its cell is 2: texture x runs from 22
        // / 121 to 33 / 121 while the quad stands at x = 33.
        int cell = label->getString()[i] - '/';
        float x = 11.0f * static_cast<float>(i);
        EXPECT_EQ(q.pos[0], Vec2(x, 0));
        EXPECT_EQ(q.pos[2], Vec2(x + 11, 14));
        EXPECT_NEAR(q.uv[0].x, cell * 11 / 121.0f, 1e-6f); // lower left: bottom of the row
        EXPECT_NEAR(q.uv[0].y, 1.0f, 1e-6f);
        EXPECT_NEAR(q.uv[2].x, (cell + 1) * 11 / 121.0f, 1e-6f);
        EXPECT_NEAR(q.uv[2].y, 0.0f, 1e-6f);
    }

    // "/" is the first cell; characters outside the map leave their cell empty.
    label->setString("/9 A");
    queue.clear();
    label->visit(queue, eng::Affine{});
    // The space lies before '/' and 'A' is 18 past it, beyond the last cell, 10. Neither is drawn,
    // yet both keep their width: the size below is 4 * 11 = 44.
    ASSERT_EQ(queue.quads().size(), 2u);
    EXPECT_NEAR(queue.quads()[0].uv[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(queue.quads()[1].uv[0].x, 10 * 11 / 121.0f, 1e-6f);
    EXPECT_EQ(queue.quads()[1].pos[0], Vec2(11, 0));
    EXPECT_EQ(label->getContentSize(), eng::Size(44, 14));

    // A long text still comes out whole.
    label->setFormat("%0200d", 5);
    EXPECT_EQ(label->getString().size(), 200u);
    EXPECT_EQ(label->getString().back(), '5');

    test::CapturedLog log;
    EXPECT_EQ(NumberLabel::create("0", "font/absent.png", 11, 14, '/'), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);

    // A label kept as a placeholder when its font is missing draws nothing.
    eng::RefPtr<NumberLabel> placeholder(new NumberLabel());
    // A new object starts with a reference of its own and the pointer adds one; without this call
    // the label would not be freed.
    placeholder->release(); // the pointer holds the only reference
    placeholder->setString("12");
    queue.clear();
    placeholder->visit(queue, eng::Affine{});
    EXPECT_TRUE(queue.quads().empty());
}

TEST_F(WidgetsTest, ProgressBarShowsTheFractionOfItsPicture) {
    eng::Sprite* picture = eng::Sprite::create();
    picture->setContentSize({200, 20});
    ProgressBar* bar = ProgressBar::create(picture);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), eng::Size(200, 20));

    struct Case {
        // The midpoint is the point the bar grows from, and the rate says how far each axis
        // follows the percentage. At 25 from the right the width is 0.25 and the origin 1 * (1 -
        // 0.25) = 0.75; an axis with rate 0 stays full.
        Vec2 midpoint, rate;
        float percent;
        Rect shown; // x0, y0, width, height as fractions
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 30, {0, 0, 0.3f, 1}},        // fills from the left
        {{1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},   // from the right
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}}, // out of the middle
        {{0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}},          // clamped to 100
        {{0, 0.5f}, {1, 0}, -5, {0, 0, 0, 1}},           // clamped to 0
        {{0, 0}, {1, 1}, 50, {0, 0, 0.5f, 0.5f}},        // both axes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        bar->setMidpoint(c.midpoint);
        bar->setChangeRate(c.rate);
        bar->setPercentage(c.percent);
        Rect r = bar->visibleFraction();
        EXPECT_NEAR(r.origin.x, c.shown.origin.x, 1e-6f);
        EXPECT_NEAR(r.origin.y, c.shown.origin.y, 1e-6f);
        EXPECT_NEAR(r.size.width, c.shown.size.width, 1e-6f);
        EXPECT_NEAR(r.size.height, c.shown.size.height, 1e-6f);
    }
    EXPECT_EQ(bar->getPercentage(), 50);
}

TEST_F(WidgetsTest, ProgressBarCutsTheQuadOfAFramedPicture) {
    eng::Texture* texture = eng::TextureCache::get().load("atlas/good.png");
    ASSERT_NE(texture, nullptr);
    eng::SpriteFrameCache::get().addFrame("Bar.png", eng::SpriteFrame::createWithTexture(texture));
    ProgressBar* bar = ProgressBar::create("Bar.png");
    ASSERT_NE(bar, nullptr);
    bar->setAnchorPoint({0, 0});
    bar->setMidpoint({0, 0.5f});
    bar->setChangeRate({1, 0});
    bar->setPercentage(25);
    RenderQueue queue;
    bar->visit(queue, eng::Affine{});
    ASSERT_EQ(queue.quads().size(), 1u);
    const eng::Quad& q = queue.quads()[0];
    EXPECT_EQ(q.pos[0], Vec2(0, 0));
    // A quarter of 64 is 16. The texture coordinate is cut by the same fraction, so the picture is
    // cropped, not squeezed.
    EXPECT_EQ(q.pos[2], Vec2(16, 32));
    EXPECT_NEAR(q.uv[2].x, 0.25f, 1e-6f);
    bar->setPercentage(0);
    queue.clear();
    bar->visit(queue, eng::Affine{});
    // At 0 there is no quad at all, not one without width.
    EXPECT_TRUE(queue.quads().empty());
    EXPECT_EQ(ProgressBar::create("Absent.png"), nullptr);
}

TEST_F(WidgetsTest, SliderKeepsItsValueInRangeAndReportsChanges) {
    eng::Texture* texture = eng::TextureCache::get().load("atlas/good.png");
    ASSERT_NE(texture, nullptr);
    auto& cache = eng::SpriteFrameCache::get();
    cache.addFrame("Volume_BG.png",
                   eng::SpriteFrame::create(texture, Rect(0, 0, 64, 8), false, {}, {64, 8}));
    cache.addFrame("Volume_bar.png",
                   eng::SpriteFrame::create(texture, Rect(0, 8, 64, 8), false, {}, {64, 8}));
    cache.addFrame("Volume_Thumb.png",
                   eng::SpriteFrame::create(texture, Rect(0, 16, 8, 8), false, {}, {8, 8}));
    // One missing frame is enough to get no slider, even when the other two exist.
    EXPECT_EQ(eng::Slider::create("Volume_BG.png", "Volume_bar.png", "Absent.png"), nullptr);

    eng::Slider* slider =
        eng::Slider::create("Volume_BG.png", "Volume_bar.png", "Volume_Thumb.png");
    ASSERT_NE(slider, nullptr);
    std::vector<float> changes;
    slider->setValueChanged([&changes](eng::Slider*, float v) { changes.push_back(v); });
    slider->setRange(0, 1);
    slider->setValue(0.5f);
    slider->setValue(0.5f); // no change, no report
    slider->setValue(7);    // clamped
    EXPECT_EQ(slider->getValue(), 1.0f);
    // Three calls, two reports: the repeat is silent, and the third reports the clamped 1, not the
    // 7.
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));

    // A drag along the track: the slider sits centred at (240, 400), 64 wide.
    slider->setPosition(240, 400);
    eng::Node* layer = eng::Node::create();
    scene->addChild(layer);
    listen(layer, "layer");
    // Order 1 puts the slider above the listening layer, so touches come to it first.
    scene->addChild(slider, 1);
    changes.clear();
    // The left end is at 240 - 32 = 208, and 16 of 64 gives 0.25: the value follows the first
    // touch, before any move.
    input().touchBegan(0, {208 + 16, 400});
    input().touchMoved(0, {208 + 48, 401});
    input().touchEnded(0, {208 + 200, 401}); // past the end: the maximum
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], 0.25f, 1e-6f);
    EXPECT_NEAR(changes[1], 0.75f, 1e-6f);
    EXPECT_EQ(changes[2], 1.0f);
    EXPECT_TRUE(heard.empty()); // the drag belonged to the slider

    // Disabled: touches go past it and the value stays.
    slider->setEnabled(false);
    changes.clear();
    tap({208 + 16, 400});
    EXPECT_TRUE(changes.empty());
    // The spot that gave 0.25 before now lets the tap through to the layer, which notes two
    // events.
    EXPECT_EQ(heard.size(), 2u);
}

} // namespace
