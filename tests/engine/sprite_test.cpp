// Atlases, sprite quads and frame animations.

#include "engine/engine.h"
#include "engine/headless.h"

#include "engine/captured_log.h"

#include <gtest/gtest.h>

namespace {

using eng::Quad;
using eng::RenderQueue;
using eng::Sprite;
using eng::SpriteFrame;
using eng::SpriteFrameCache;
using eng::Vec2;

// Turns pixel positions into texture coordinates from 0 to 1. A picture of another size would
// upset every expected coordinate below.
constexpr float kTexW = 64, kTexH = 32; // tests/data/atlas/good.png

// The frame cache is shared through get(), so it is emptied before and after each test; otherwise
// frames left by one would change the counts in the next. The engine is declared first and
// therefore stands before the cache is fetched.
class SpriteTest : public ::testing::Test {
protected:
    eng::HeadlessEngine engine{KORVANTA_TEST_DATA};
    SpriteFrameCache& cache = SpriteFrameCache::get();

    void SetUp() override { cache.removeAll(); }
    void TearDown() override { cache.removeAll(); }

    // The sprite's quads with its content's lower-left corner at the origin.
    static std::vector<Quad> quadsOf(Sprite* sprite) {
        // Anchor and position are both moved to zero so that quad positions can be read as
        // positions within the content. The sprite keeps these changes, so a test that checks its
        // anchor must do so before calling this.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, 0);
        RenderQueue queue;
        sprite->visit(queue, eng::Affine{});
        return queue.quads();
    }
};

// One pixel is 1/64 of the picture's width, about 0.0156, so this tolerance absorbs rounding yet
// still catches a coordinate that is one pixel off.
void expectNear(Vec2 actual, Vec2 expected, const char* what, int corner) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what << " corner " << corner;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what << " corner " << corner;
}

TEST_F(SpriteTest, AtlasFramesGiveQuadsInsideTheirSourceSize) {
    ASSERT_EQ(cache.addFramesFromFile("atlas/good.plist"), 3);

    // Corners lower-left, lower-right, upper-right, upper-left; texture
    // coordinates in pixels of the 64 x 32 picture, top-left origin.
    struct Case {
        const char* frame;
        bool flipX;
        // The size before trimming, which is what the sprite reports; its quad may be smaller.
        eng::Size content;
        // Where the drawn part lies within the content, y upwards. For trimmed.png, x starts at
        // (20 - 12) / 2 + 2 = 6 and y at (18 - 10) / 2 - 3 = 1, and it ends at (18, 11). Flipped,
        // x is mirrored in the width of 20: 20 - 18 = 2 to 20 - 6 = 14.
        Vec2 lowerLeft, upperRight;
        // Listed in the same corner order as the positions, so a turn or a flip shows as a change
        // in which picture corner comes first.
        Vec2 uvPixels[4];
    } cases[] = {
        {"plain.png", false, {16, 8}, {0, 0}, {16, 8}, {{0, 8}, {16, 8}, {16, 0}, {0, 0}}},
        // Stored turned a quarter clockwise in a 20 x 10 region at (16, 0): the
        // picture's bottom edge runs down the region's left side.
        {"rotated.png", false, {10, 20}, {0, 0}, {10, 20}, {{16, 0}, {16, 10}, {36, 10}, {36, 0}}},
        // 12 x 10 trimmed out of 20 x 18, its centre 2 right and 3 below the middle.
        {"trimmed.png", false, {20, 18}, {6, 1}, {18, 11}, {{40, 10}, {52, 10}, {52, 0}, {40, 0}}},
        {"trimmed.png", true, {20, 18}, {2, 1}, {14, 11}, {{52, 10}, {40, 10}, {40, 0}, {52, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.flipX ? " flipped" : ""));
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr);
        // Checked before quadsOf, which replaces the default centre anchor.
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(sprite->getContentSize(), c.content);
        sprite->setFlippedX(c.flipX);
        std::vector<Quad> quads = quadsOf(sprite);
        ASSERT_EQ(quads.size(), 1u);
        const Quad& q = quads[0];
        // Spells out the four corners from two opposite ones, in the order the quad uses. This
        // works because each expected quad is upright.
        const Vec2 pos[4] = {c.lowerLeft,
                             {c.upperRight.x, c.lowerLeft.y},
                             c.upperRight,
                             {c.lowerLeft.x, c.upperRight.y}};
        for (int i = 0; i < 4; ++i) {
            expectNear(q.pos[i], pos[i], "position", i);
            // Pixels become fractions of the picture: (40, 10) gives 40 / 64 = 0.625 and 10 / 32 =
            // 0.3125.
            expectNear(q.uv[i], {c.uvPixels[i].x / kTexW, c.uvPixels[i].y / kTexH}, "uv", i);
        }
    }
}

// One sprite goes through the whole test, so each step starts from the frame the step before left:
// plain, then rotated, then none.
TEST_F(SpriteTest, QuadCarriesTintAndOpacityAndFollowsTheFrame) {
    ASSERT_EQ(cache.addFramesFromFile("atlas/good.plist"), 3);
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setColor({255, 128, 0});
    sprite->setOpacity(100);
    std::vector<Quad> quads = quadsOf(sprite);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color.r, 255);
    EXPECT_EQ(quads[0].color.g, 128);
    EXPECT_EQ(quads[0].color.b, 0);
    // The colour set above has three channels; the quad's alpha comes from the sprite's opacity.
    EXPECT_EQ(quads[0].color.a, 100);
    EXPECT_EQ(quads[0].texture, cache.getFrame("plain.png")->texture());

    // Another frame brings its own size; a missing name leaves the sprite alone.
    EXPECT_TRUE(sprite->setSpriteFrame("rotated.png"));
    // The size is that of the picture as seen, 10 x 20, and not the 20 x 10 region it takes up in
    // the atlas.
    EXPECT_EQ(sprite->getContentSize(), eng::Size(10, 20));
    test::CapturedLog log;
    EXPECT_FALSE(sprite->setSpriteFrame("no_such_frame.png"));
    // The failed call returned false and left the earlier frame showing, so a mistyped name does
    // not blank a sprite.
    EXPECT_TRUE(sprite->isFrameDisplayed(cache.getFrame("rotated.png")));
    EXPECT_EQ(log.count("no_such_frame.png"), 1u);

    // No frame: nothing is drawn and nothing breaks.
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_TRUE(quadsOf(sprite).empty());
}

TEST_F(SpriteTest, FormatThreeKeysAliasesAndTheDefaultPictureName) {
    // No metadata: the picture is the description's own name with ".png".
    const char* text = R"(<plist version="1.0"><dict>
        <key>frames</key><dict>
          <key>boss.png</key><dict>
            <key>aliases</key><array><string>boss_alias.png</string></array>
            <key>spriteOffset</key><string>{2,-3}</string>
            <key>spriteSize</key><string>{12,10}</string>
            <key>spriteSourceSize</key><string>{20,18}</string>
            <key>textureRect</key><string>{{16,0},{10,20}}</string>
            <key>textureRotated</key><true/>
          </dict>
        </dict></dict></plist>)";
    // The name passed in is what the default picture is derived from: "atlas" and "good.plist"
    // lead to atlas/good.png. The result is 1 because an alias is not counted as a frame of its
    // own.
    ASSERT_EQ(cache.addFramesFromText(text, "atlas", "good.plist"), 1);
    SpriteFrame* frame = cache.getFrame("boss.png");
    ASSERT_NE(frame, nullptr);
    // An alias leads to the same frame object, not to a copy of it.
    EXPECT_EQ(cache.getFrame("boss_alias.png"), frame);
    // The rectangle keeps the size of the unturned picture, although its pixels fill 20 x 10 in
    // the atlas. Code that works out the region has to swap width and height when rotated() is
    // true.
    EXPECT_EQ(frame->rect(), eng::Rect(16, 0, 10, 20));
    EXPECT_TRUE(frame->rotated());
    EXPECT_EQ(frame->offset(), Vec2(2, -3));
    EXPECT_EQ(frame->originalSize(), eng::Size(20, 18));
    ASSERT_NE(frame->texture(), nullptr);
    EXPECT_NE(frame->texture()->path().find("atlas/good.png"), std::string::npos);
    EXPECT_EQ(frame->texture()->width(), 64);
    EXPECT_EQ(frame->texture()->height(), 32);
}

// Three kinds of failure are tried with a good atlas already loaded: a description that cannot be
// parsed, one that is not there, and one whose picture cannot be opened. None may disturb the
// frames already held.
TEST_F(SpriteTest, BrokenOrMissingAtlasLogsOneLineAndLeavesTheCacheUsable) {
    ASSERT_EQ(cache.addFramesFromFile("atlas/good.plist"), 3);
    for (const char* file :
         {"atlas/malformed.plist", "atlas/missing.plist", "atlas/no_picture.plist"}) {
        SCOPED_TRACE(file);
        // A new capture for each file, so the single line expected below belongs to that file
        // alone.
        test::CapturedLog log;
        EXPECT_EQ(cache.addFramesFromFile(file), 0);
        ASSERT_EQ(log.lines().size(), 1u);
        std::string name = std::string(file).substr(6); // without "atlas/"
        EXPECT_NE(log.lines()[0].find(name), std::string::npos) << log.lines()[0];
        // Still the three frames of the good atlas: a failed load neither adds frames nor drops
        // any.
        EXPECT_EQ(cache.size(), 3u);
        EXPECT_NE(Sprite::createWithSpriteFrameName("trimmed.png"), nullptr);
    }
    // Loading the good atlas again adds nothing.
    EXPECT_EQ(cache.addFramesFromFile("atlas/good.plist"), 0);
    EXPECT_EQ(cache.size(), 3u);
}

TEST_F(SpriteTest, BadFrameRecordsAreSkippedOneByOne) {
    // Every record but ok.png has one flaw. outside.png reaches 60 + 10 = 70 in a picture 64 wide.
    // turned_out.png would fit upright, at 50 + 10 = 60, but turned it is 20 wide and reaches 70.
    // The others have missing numbers, words for numbers, a string for a flag, no rectangle, or no
    // dictionary at all.
    const char* text = R"(<plist version="1.0"><dict>
        <key>frames</key><dict>
          <key>ok.png</key><dict><key>frame</key><string>{{0,0},{16,8}}</string></dict>
          <key>short.png</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>
          <key>words.png</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>
          <key>outside.png</key><dict><key>frame</key><string>{{60,0},{10,10}}</string></dict>
          <key>turned_out.png</key><dict>
            <key>frame</key><string>{{50,0},{10,20}}</string><key>rotated</key><true/>
          </dict>
          <key>flag.png</key><dict>
            <key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><string>yes</string>
          </dict>
          <key>offset.png</key><dict>
            <key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{1}</string>
          </dict>
          <key>no_rect.png</key><dict><key>rotated</key><false/></dict>
          <key>not_a_dict.png</key><string>{{0,0},{4,4}}</string>
        </dict>
        <key>metadata</key><dict><key>textureFileName</key><string>good.png</string></dict>
        </dict></plist>)";
    test::CapturedLog log;
    // The bad records do not spoil the good one, which is the only frame counted.
    EXPECT_EQ(cache.addFramesFromText(text, "atlas", "inline.plist"), 1);
    EXPECT_NE(cache.getFrame("ok.png"), nullptr);
    EXPECT_EQ(cache.size(), 1u);
    // One line for each bad record; the loop below checks that each of them is named once.
    EXPECT_EQ(log.lines().size(), 8u);
    for (const char* bad : {"short.png", "words.png", "outside.png", "turned_out.png", "flag.png",
                            "offset.png", "no_rect.png", "not_a_dict.png"})
        EXPECT_EQ(log.count(bad), 1u) << bad;

    // Not XML, or XML without a frames dictionary.
    for (const char* junk : {"", "\x89PNG garbage", "<plist><dict><key>frames</key></dict></plist>",
                             "<plist><dict><key>frames</key><array/></dict></plist>"}) {
        // Emptied each time round, since every piece of junk is loaded under the same file name
        // and the counts would add up.
        log.clear();
        EXPECT_EQ(cache.addFramesFromText(junk, "atlas", "junk.plist"), 0);
        EXPECT_EQ(log.count("junk.plist"), 1u) << junk;
    }
}

// An atlas whose one frame sits `extra` elements below the plist's frames
// dict (four levels deep with the document's element).
std::string atlasNestedBy(int extra) {
    // The frame's own rectangle is valid and the extra key is harmless, so depth alone decides
    // whether this atlas loads.
    std::string text = "<plist><dict><key>frames</key><dict><key>ok.png</key><dict>"
                       "<key>frame</key><string>{{0,0},{16,8}}</string><key>deep</key>";
    // All the arrays are opened before any is closed, which nests them; closing each at once would
    // only put them side by side.
    for (int i = 0; i < extra; ++i)
        text += "<array>";
    for (int i = 0; i < extra; ++i)
        text += "</array>";
    return text + "</dict></dict><key>metadata</key><dict><key>textureFileName</key>"
                  "<string>good.png</string></dict></dict></plist>";
}

TEST_F(SpriteTest, AtlasNestedDeeperThanSixtyFourLevelsIsRefusedWithOneLine) {
    struct Case {
        // Levels added to the four of plist, outer dict, frames dict and frame dict. 60 makes 64,
        // the deepest allowed, and 61 makes 65.
        int extra;
        int frames;
    };
    // 100,000 levels once overflowed the stack while the tree was copied.
    for (const Case& c : {Case{60, 1}, Case{61, 0}, Case{100000, 0}}) {
        SCOPED_TRACE(c.extra);
        // Frames already in the cache are not counted again. Without this, ok.png from the first
        // case could make the second return 0 for the wrong reason.
        cache.removeAll();
        test::CapturedLog log;
        EXPECT_EQ(cache.addFramesFromText(atlasNestedBy(c.extra), "atlas", "deep.plist"), c.frames);
        // Only a refusal is checked for its log line; the case that loads is judged by its frame
        // count.
        if (c.frames == 0) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find("deep.plist is not readable XML (elements nest deeper "
                                          "than 64 levels)"),
                      std::string::npos)
                << log.lines()[0];
        }
    }
}

TEST_F(SpriteTest, AnAtlasIsListedWithoutLoadingItsPicture) {
    eng::AtlasListing good = eng::listAtlas("atlas/good.plist");
    // An empty problem is how a listing reports success.
    EXPECT_EQ(good.problem, "");
    EXPECT_EQ(good.picturePath, "atlas/good.png");
    EXPECT_EQ(good.frames, (std::vector<std::string>{"plain.png", "rotated.png", "trimmed.png"}));
    // Proves that listing opened the description without loading the picture. The check needs an
    // empty texture cache, so nothing earlier in this test may load one.
    EXPECT_EQ(eng::TextureCache::get().size(), 0u);

    struct Case {
        const char* atlas;
        const char* problem;
    };
    for (const Case& c : {Case{"atlas/malformed.plist", "is not readable XML"},
                          Case{"atlas/missing.plist", "cannot be read"},
                          Case{"atlas/no_picture.plist", "names a picture not_there.png that "
                                                         "cannot be opened"}}) {
        SCOPED_TRACE(c.atlas);
        eng::AtlasListing listing = eng::listAtlas(c.atlas);
        // Only part of the text is compared, so the message may say more around it.
        EXPECT_NE(listing.problem.find(c.problem), std::string::npos) << listing.problem;
        // A listing with a problem offers no frames, even where the complaint is about the picture
        // rather than the description.
        EXPECT_TRUE(listing.frames.empty());
    }
}

TEST_F(SpriteTest, MissingFramesAndPicturesGiveNullSprites) {
    test::CapturedLog log;
    EXPECT_EQ(cache.getFrame("absent.png"), nullptr);
    EXPECT_TRUE(log.lines().empty()); // looking up is not an error
    EXPECT_EQ(Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(Sprite::createWithFile("atlas/absent.png"), nullptr);
    EXPECT_EQ(Sprite::createWithFile("atlas/good.plist"), nullptr); // not a picture
    // One line each for the unknown frame, the missing picture and the file that is no picture.
    // The bare lookup above added none.
    EXPECT_EQ(log.lines().size(), 3u);
    // A missing frame is reported once, however often it is asked for.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_FALSE(Sprite::create()->setSpriteFrame(std::string("absent.png")));
    // The text also occurs in "atlas/absent.png", so the picture's line is counted along with the
    // frame's. The two repeated requests for the frame add nothing.
    EXPECT_EQ(log.count("absent.png"), 2u); // the frame once, the picture file once

    Sprite* whole = Sprite::createWithFile("atlas/good.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), eng::Size(64, 32));
    std::vector<Quad> quads = quadsOf(whole);
    ASSERT_EQ(quads.size(), 1u);
    // Corner 0 is the lower left. Texture coordinates start at the picture's top, so its v is 1,
    // and the upper right corner has v 0.
    expectNear(quads[0].uv[0], {0, 1}, "uv", 0);
    expectNear(quads[0].uv[2], {1, 0}, "uv", 2);
}

TEST_F(SpriteTest, AnimationFromFormatStopsAtTheFirstMissingName) {
    // All the frames share this one picture, as the test is about names and order and not about
    // what is drawn.
    eng::Texture* texture = eng::TextureCache::get().load("atlas/good.png");
    ASSERT_NE(texture, nullptr);
    // Frame 4 is missing, so frame 5 is never reached.
    for (const char* name :
         {"Explode_01.png", "Explode_02.png", "Explode_03.png", "Explode_05.png"})
        cache.addFrame(name, SpriteFrame::createWithTexture(texture));

    // The numbers run from 1 to 32, and %02d pads them to two digits as in the names above. The
    // last argument is the time for each frame.
    eng::Animation* animation = eng::Animation::createFromFormat("Explode_%02d.png", 1, 32, 0.08f);
    ASSERT_NE(animation, nullptr);
    // The gap at 4 ends the series with three frames, although the range goes on to 32 and
    // Explode_05.png is in the cache.
    ASSERT_EQ(animation->frames().size(), 3u);
    EXPECT_EQ(animation->frames()[0].get(), cache.getFrame("Explode_01.png"));
    EXPECT_EQ(animation->frames()[2].get(), cache.getFrame("Explode_03.png"));
    // Three frames of 0.08 s each; the names that were not found add no time.
    EXPECT_NEAR(animation->duration(), 0.24f, 1e-6f);
    EXPECT_FALSE(animation->restoreOriginalFrame());

    // `last` bounds the series even when more frames exist.
    EXPECT_EQ(eng::Animation::createFromFormat("Explode_%02d.png", 1, 2, 0.1f)->frames().size(),
              2u);
    // A series whose first frame is missing is empty, not an error.
    eng::Animation* none = eng::Animation::createFromFormat("Smoke_%02d.png", 1, 32, 0.1f);
    // The result is an animation object even when no frame was found, so a null check does not
    // reveal a wrong format; the frame list has to be looked at.
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->frames().empty());
}

} // namespace
