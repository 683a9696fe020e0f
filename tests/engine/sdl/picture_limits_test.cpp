// The desktop renderer decodes only pictures whose header declares a size it
// may take: real pictures SDL would happily decode are refused by size alone.

#include "engine/captured_log.h"
#include "engine/desktop.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/sdl/sdl_test_files.h"
#include "engine/sprite.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopPictureLimits, PicturesFromOutsideThePackAreHeldToTheLayout) {
    sdltest::TempDir dir;
    const SDL_Color grey{128, 128, 128, 255};
    ASSERT_TRUE(sdltest::writeSolidPng(dir.file("icon.png"), 1024, 2, grey));
    ASSERT_TRUE(sdltest::writeSolidPng(dir.file("wide.png"), 1025, 2, grey));
    eng::OffscreenFrame frame(64, 64);
    eng::HeadlessEngine engine; // the pack is elsewhere
    ASSERT_TRUE(frame.isValid());
    eng::Director::get().setRenderer(frame.renderer());
    EXPECT_GE(frame.renderer()->maxTextureSize(), 2048);

    test::CapturedLog log;
    EXPECT_NE(eng::Sprite::createWithFile(dir.file("icon.png")), nullptr);
    EXPECT_EQ(eng::Sprite::createWithFile(dir.file("wide.png")), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("1025 x 2"), std::string::npos) << log.lines()[0];

    // The same picture inside the pack is within the renderer's limit.
    eng::TextureCache::get().clear();
    eng::FileUtils::get().setResourceRoot(dir.path());
    eng::Sprite* packed = eng::Sprite::createWithFile("wide.png");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->getContentSize(), eng::Size(1025, 2));
}

} // namespace
