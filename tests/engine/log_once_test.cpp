// A resource asked for again and again is named once per engine run.

#include "engine/captured_log.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/widgets.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(LogOnceTest, AMissingFontOrPictureIsNamedOncePerEngineRun) {
    auto engine = std::make_unique<eng::HeadlessEngine>(KORVANTA_TEST_DATA);
    test::CapturedLog log;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(eng::NumberLabel::create("0", "font/absent.png", 11, 14, '/'), nullptr);
        EXPECT_EQ(eng::Sprite::createWithFile("atlas/absent.png"), nullptr);
        EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("absent_frame.png"), nullptr);
    }
    EXPECT_EQ(log.count("font/absent.png"), 1u);
    EXPECT_EQ(log.count("atlas/absent.png"), 1u);
    EXPECT_EQ(log.count("absent_frame.png"), 1u);
    EXPECT_EQ(log.lines().size(), 3u);

    // Plain lines are never held back; a new engine names the font again.
    eng::log("plain");
    eng::log("plain");
    engine = std::make_unique<eng::HeadlessEngine>(KORVANTA_TEST_DATA);
    EXPECT_EQ(eng::NumberLabel::create("0", "font/absent.png", 11, 14, '/'), nullptr);
    EXPECT_EQ(log.count("plain"), 2u);
    EXPECT_EQ(log.count("font/absent.png"), 2u);
}

} // namespace
