// Atlases held by screens: loaded while a holder lives, their frames gone with
// the last holder, their pictures freed once nothing draws from them.

#include "engine/engine.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using eng::AtlasHold;
using eng::SpriteFrameCache;
using eng::TextureCache;

// Checks when atlas frames and their textures are released, by letting holders, sprites and scenes
// go in a chosen order and asking the shared caches what is left. The engine member comes first,
// so it is running before the frame cache is looked up.
class AtlasHoldTest : public ::testing::Test {
protected:
    eng::HeadlessEngine engine{KORVANTA_TEST_DATA};
    SpriteFrameCache& cache = SpriteFrameCache::get();
};

TEST_F(AtlasHoldTest, FramesStayWhileAnyHolderLivesAndTexturesWhileAnySpriteShowsThem) {
    auto first = std::make_unique<AtlasHold>();
    auto second = std::make_unique<AtlasHold>();
    // add returns the number of frames it read, so 0 can mean already loaded as well as failed.
    EXPECT_EQ(first->add("atlas/good.plist"), 3);
    EXPECT_EQ(second->add("atlas/good.plist"), 0); // already loaded: not read again
    eng::SpriteFrame* plain = cache.getFrame("plain.png");
    ASSERT_NE(plain, nullptr);

    first.reset();
    EXPECT_EQ(cache.getFrame("plain.png"), plain) << "the second holder still needs it";

    // The sprite keeps its frame, and through it the texture, after the cache has forgotten the
    // name.
    eng::RefPtr<eng::Sprite> shown(eng::Sprite::createWithSpriteFrameName("plain.png"));
    ASSERT_TRUE(shown);
    second.reset();
    EXPECT_FALSE(cache.isAtlasLoaded("atlas/good.plist"));
    EXPECT_EQ(cache.getFrame("plain.png"), nullptr);
    EXPECT_EQ(TextureCache::get().removeUnused(), 0) << "a sprite still shows the picture";
    EXPECT_EQ(TextureCache::get().size(), 1u);

    shown.reset();
    // No frame is stepped in this test, so the reference left in the pool by the sprite's creation
    // has to be drained by hand.
    eng::AutoreleasePool::get().drain();
    EXPECT_EQ(TextureCache::get().removeUnused(), 1);
    EXPECT_EQ(TextureCache::get().size(), 0u);
}

TEST_F(AtlasHoldTest, AtlasesLoadedForGoodOrNeverLoadedAreNotReleasedByHolders) {
    // Loaded directly and not through a holder, so the end of `hold` below must not unload it.
    ASSERT_EQ(cache.addFramesFromFile("atlas/good.plist"), 3);
    {
        AtlasHold hold;
        hold.add("atlas/good.plist");
        EXPECT_FALSE(hold.keepLoaded("atlas/second.plist")) << "keepLoaded never loads";
    }
    EXPECT_NE(cache.getFrame("plain.png"), nullptr);
    EXPECT_FALSE(cache.isAtlasLoaded("atlas/second.plist"));
    {
        AtlasHold broken;
        EXPECT_EQ(broken.add("atlas/no_picture.plist"), 0);
    }
    // Nothing is unused: the good atlas is still loaded, and the failed one left no texture
    // behind.
    EXPECT_EQ(TextureCache::get().removeUnused(), 0);
}

// A screen whose layer holds one atlas.
class HoldingLayer : public eng::Layer {
public:
    // The layer owns the hold as a member, so destroying the layer is what releases its atlas.
    static HoldingLayer* create(const char* atlas) {
        auto* layer = new HoldingLayer();
        layer->init();
        layer->m_atlases.add(atlas);
        layer->autorelease();
        return layer;
    }

private:
    AtlasHold m_atlases;
};

eng::Scene* sceneHolding(const char* atlas) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(HoldingLayer::create(atlas));
    return scene;
}

TEST_F(AtlasHoldTest, ChangingScreensFreesOnlyWhatTheOldScreenAloneUsed) {
    eng::Director& director = eng::Director::get();
    director.runWithScene(sceneHolding("atlas/good.plist"));
    engine.step(1);
    eng::SpriteFrame* plain = cache.getFrame("plain.png");
    ASSERT_NE(plain, nullptr);

    // The next screen uses the same atlas: it is kept, not read again.
    director.replaceScene(sceneHolding("atlas/good.plist"));
    // The new scene was built before the old one is let go, so a second holder already exists when
    // the first dies and the frame keeps its address.
    engine.step(1);
    EXPECT_EQ(cache.getFrame("plain.png"), plain);
    EXPECT_EQ(TextureCache::get().size(), 1u);

    // Then one that uses another: the first picture goes with the change.
    director.replaceScene(sceneHolding("atlas/second.plist"));
    engine.step(1);
    EXPECT_EQ(cache.getFrame("plain.png"), nullptr);
    EXPECT_NE(cache.getFrame("second.png"), nullptr);
    // No call to removeUnused is made here; the change of scene itself has to free the first
    // texture.
    EXPECT_EQ(TextureCache::get().size(), 1u);
}

} // namespace
