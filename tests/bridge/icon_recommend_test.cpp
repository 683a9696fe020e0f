// The recommended-app icon strip: which entries become icons, where they sit,
// what a tap sends, and that the row is built once, from safe names only.

#include "bridge/IconRecommendLayer.h"
#include "bridge/RecommendList.h"
#include "bridge/recommend_stage.h"
#include "engine/captured_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows the recommended icons from list text to store message. The tests store a list under
// "icon_key" and raise "iconLoad"; a strip in the running scene reads both during an engine step,
// parses the entries, leaves out those without a picture and builds one centred menu row. A tap on
// an icon then sends an openURL message with that icon's market link. Sent messages pile up within
// a test, so later checks clear them or look at the last one. This helper reduces parsed entries
// to package names for plain comparison.
std::vector<std::string> packagesOf(const std::vector<RecommendList::ICON_ENTRY>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.strPackage);
    return out;
}

} // namespace

// An entry is a package, a dash and a picture name, closed by a semicolon.
// "com.a-a.png;com.b-b.png" yields com.a alone: the unclosed tail is dropped without a log line,
// while a bad closed entry is skipped and reported.
TEST(IconList, OnlyPiecesBeforeTheLastSeparatorCount) {
    const struct {
        std::string text;
        std::vector<std::string> packages;
        bool logs;
    } cases[] = {
        {"com.a-a.png;com.b-b.png;", {"com.a", "com.b"}, false},
        {"com.a-a.png;com.b-b.png", {"com.a"}, false},
        {"", {}, false},
        {";", {}, true}, // an empty entry
        {"com.a;com.b-b.png;", {"com.b"}, true},
        {"com.a-a.png-x;", {}, true},
        {"com.a-../../a.png;com.b-/abs.png;com.c-c.png;", {"com.c"}, true},
        {"com.a&x-a.png;\xe5\x9b\xbe-b.png;com.c-\xe5\x9b\xbe.png;", {}, true},
        {std::string(RecommendList::MAX_LIST_LENGTH + 1, ';'), {}, true},
    };
    for (const auto& c : cases) {
        test::CapturedLog log;
        EXPECT_EQ(packagesOf(RecommendList::parseIconList(c.text)), c.packages) << c.text;
        // One line per list, however many entries are bad: the case with three refused entries
        // still counts 1.
        EXPECT_EQ(log.count("icon_key"), c.logs ? 1u : 0u) << c.text;
    }
}

class IconStrip : public test::RecommendStage {
protected:
    // As the main menu does it, with the count and enable flag of the case.
    IconRecommendLayer* makeStrip(int count = 5, bool enable = true) {
        IconRecommendLayer* strip =
            IconRecommendLayer::createLayer(enable, 480, 800, count, 360, 90, 20);
        strip->setPosition(0, 260);
        scene->addChild(strip, 50);
        // One step is enough to build the row when the list was stored beforehand.
        engine.step();
        return strip;
    }
    // The flag and the list are both needed: with the flag alone the strip stays unbuilt.
    void listReady(const std::string& list) {
        settings().setString("icon_key", list);
        settings().setBool("iconLoad", true);
    }
    // Centres of the icons on the screen, in draw order.
    static std::vector<eng::Vec2> centres(const IconRecommendLayer* strip) {
        std::vector<eng::Vec2> out;
        if (!strip->getIMenu())
            return out;
        // Positions are relative to the icon's parent, so the parent does the conversion; this
        // brings in the strip's own offset of 260.
        for (const eng::Node* icon : strip->getIMenu()->getChildren())
            out.push_back(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        return out;
    }
    // list(2) gives "com.appa-icon0.png;com.appb-icon1.png;". Without `closing` the last entry has
    // no semicolon and so does not count.
    static std::string list(int entries, bool closing = true) {
        std::string s;
        for (int i = 0; i < entries; ++i) {
            if (i)
                s += ';';
            s.append("com.app").append(1, char('a' + i)).append("-icon");
            s.append(std::to_string(i)).append(".png");
        }
        return closing ? s + ";" : s;
    }
    void putIcons(int n) {
        for (int i = 0; i < n; ++i)
            putPicture("icon" + std::to_string(i) + ".png");
    }
};

// The row is centred on x 240 with 73.33 between centres: a 60 wide icon plus a gap of 20 x 0.667.
// Five icons start at 240 - 2 x 73.33 = 93.33. The shorter of list and count decides how many
// appear, and a strip with a count of zero or less still ends up built, with no icons.
TEST_F(IconStrip, LayoutByListAndCount) {
    putIcons(6);
    const struct {
        std::string list;
        int count;
        std::vector<float> xs;
    } cases[] = {
        {list(6), 5, {93.33f, 166.67f, 240, 313.33f, 386.67f}},
        {list(2), 5, {203.33f, 276.67f}},
        {list(2, false), 5, {240}},
        {list(4), 4, {130, 203.33f, 276.67f, 350}},
        {list(6), 0, {}},
        {list(6), -3, {}},
        {"com.a-icon0.png;../x-icon1.png;com.c-icon2.png;", 5, {203.33f, 276.67f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list + " count " + std::to_string(c.count));
        listReady(c.list);
        IconRecommendLayer* strip = makeStrip(c.count);
        ASSERT_TRUE(strip->isBuilt());
        const std::vector<eng::Vec2> at = centres(strip);
        ASSERT_EQ(at.size(), c.xs.size());
        ASSERT_EQ(strip->getPackages().size(), c.xs.size());
        for (size_t i = 0; i < at.size(); ++i) {
            EXPECT_NEAR(at[i].x, c.xs[i], 0.01);
            EXPECT_NEAR(at[i].y, 260, 0.01);
            const eng::Rect box = strip->getIMenu()->getChildren()[i]->getBoundingBox();
            EXPECT_NEAR(box.size.width, 60, 0.01); // 90 x max(0.667, 0.625)
            EXPECT_NEAR(box.size.height, 60, 0.01);
        }
        strip->removeFromParent();
    }
}

TEST_F(IconStrip, TapOpensThatAppsStorePage) {
    putIcons(5);
    listReady(list(5));
    IconRecommendLayer* strip = makeStrip();
    engine.step();
    const std::vector<eng::Vec2> at = centres(strip);
    ASSERT_EQ(at.size(), 5u);
    test::CapturedLog log;
    engine.tap(at[3]);
    engine.tap(at[0]);
    EXPECT_EQ(sent(), (std::vector<std::string>{openURL("market://details?id=com.appd"),
                                                openURL("market://details?id=com.appa")}));
    EXPECT_EQ(log.count("-------->google_url=market://details?id=com.appd"), 1u);
    engine.messages().clear();
    // The icon reaches 30 points above its centre, so 40 is outside it.
    engine.tap({at[0].x, at[0].y + 40}); // above the row
    EXPECT_TRUE(sent().empty());
}

TEST_F(IconStrip, DisabledStripShowsIconsButIgnoresTaps) {
    putIcons(3);
    listReady(list(3));
    IconRecommendLayer* strip = makeStrip(5, false);
    engine.step();
    ASSERT_EQ(centres(strip).size(), 3u);
    engine.tap(centres(strip)[1]);
    EXPECT_TRUE(sent().empty());
    strip->setEnable(true);
    // The same row answers now, so enabling needs no rebuild.
    engine.tap(centres(strip)[1]);
    EXPECT_EQ(sent(), std::vector<std::string>{openURL("market://details?id=com.appb")});
}

TEST_F(IconStrip, WaitsForTheListAndBuildsOnce) {
    putIcons(3);
    IconRecommendLayer* strip = makeStrip();
    engine.step(10);
    EXPECT_FALSE(strip->isBuilt());
    EXPECT_EQ(strip->getIMenu(), nullptr);
    // "iconLoad" without a list: still nothing to build.
    settings().setBool("iconLoad", true);
    engine.step();
    EXPECT_FALSE(strip->isBuilt());
    // The list left after the strip was made is read then.
    listReady(list(2));
    engine.step();
    ASSERT_TRUE(strip->isBuilt());
    eng::Menu* built = strip->getIMenu();
    listReady(list(3));
    engine.step(5);
    // Neither a new list nor a direct call may replace the row: the menu pointer and the two
    // packages must stay as they were.
    strip->initImage();
    EXPECT_EQ(strip->getIMenu(), built);
    EXPECT_EQ(strip->getPackages(), (std::vector<std::string>{"com.appa", "com.appb"}));
}

TEST_F(IconStrip, MissingPicturesAreLeftOutAndTheRowClosesUp) {
    putPicture("a.png");
    putPicture("c.png");
    const struct {
        const char* list;
        std::vector<std::string> packages;
        // Log lines, not pictures: two missing pictures in one list still give 1.
        size_t missingLines;
    } cases[] = {
        {"com.a-a.png;com.b-absent.png;com.c-c.png;", {"com.a", "com.c"}, 1},
        {"com.x-x.png;com.y-y.png;", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        test::CapturedLog log;
        listReady(c.list);
        IconRecommendLayer* strip = makeStrip();
        ASSERT_TRUE(strip->isBuilt());
        EXPECT_EQ(strip->getPackages(), c.packages);
        EXPECT_EQ(log.count("icon pictures could not be loaded"), c.missingLines);
        const std::vector<eng::Vec2> at = centres(strip);
        ASSERT_EQ(at.size(), c.packages.size());
        if (!at.empty()) {
            EXPECT_NEAR(at[0].x, 203.33, 0.01);
            engine.step();
            // The second icon must carry com.c, since the missing com.b took no place in the row.
            engine.tap(at[1]);
            EXPECT_EQ(sent().back(), openURL("market://details?id=com.c"));
        }
        strip->removeFromParent();
    }
}
