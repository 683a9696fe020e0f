// The exit dialog: reading the outside list safely, the weighted choice, the
// build once the Java side is ready, and the messages its buttons send.

#include "bridge/ExitRecommendLayer.h"
#include "bridge/RecommendList.h"
#include "bridge/StoreLinks.h"
#include "bridge/recommend_stage.h"
#include "common/Random.h"
#include "engine/captured_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using RecommendList::EXIT_ENTRY;

// Design points of the 720 x 1280 dialog on the 480 x 800 main menu.
const eng::Vec2 PICTURE_AT{240, 409.4f};
// The three buttons lie on one row. Design x 123 becomes 123 × 480 / 720 = 82, and design y 65
// becomes 65 × 800 / 1280, about 40.6.
const eng::Vec2 YES_AT{82, 40.6f};
const eng::Vec2 MORE_AT{242, 40.6f};
const eng::Vec2 CANCEL_AT{401.3f, 40.6f};
const eng::Vec2 TITLE_AT{240, 784}; // no button there

// Keeps the order of the entries, so comparing the result shows a dropped entry as well as a
// misplaced one.
std::vector<std::string> packagesOf(const std::vector<EXIT_ENTRY>& entries) {
    std::vector<std::string> out;
    for (const EXIT_ENTRY& e : entries)
        out.push_back(e.strPackage);
    return out;
}

// Looks at direct children and returns the first menu, or null if there is none. The tests use the
// result unchecked, so they call it once the dialog is ready.
eng::Menu* menuOf(const eng::Node* layer) {
    for (eng::Node* child : layer->getChildren()) {
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            return menu;
    }
    return nullptr;
}

} // namespace

// Each name goes through both checks. The package check is the stricter: its parts between dots
// may not be empty or start with a digit, which a file name allows. The NUL case passes its length
// of 8, or the literal would end at "pic".
TEST(RecommendNames, OnlyPlainNamesPass) {
    const struct {
        std::string name;
        bool package, file;
    } cases[] = {
        {"com.korvanta.wings", true, true},
        {"pic.2.png", false, true}, // a part starting with a digit is no package
        {"Game1", true, true},
        {"", false, false},
        {"../evil", false, false},
        {"..", false, false},
        {".hidden.png", false, false},
        {"/etc/passwd", false, false},
        {"dir/pic.png", false, false},
        {"dir\\pic.png", false, false},
        {"pic%2e.png", false, false},
        {"com..korvanta", false, true},
        {"com.korvanta.", false, true},
        {"1com.korvanta", false, true},
        {"com.a&url=x", false, false},
        {"com.a?x", false, false},
        {"com a", false, false},
        {"pic.png\n", false, false},
        {std::string("pic\0.png", 8), false, false},
        {"com.\xc3\xa9t\xc3\xa9", false, false},
        {"\xe5\x9b\xbe.png", false, false},
        {std::string(RecommendList::MAX_NAME_LENGTH, 'a'), true, true},
        {std::string(RecommendList::MAX_NAME_LENGTH + 1, 'a'), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecommendList::isSafePackageId(c.name), c.package) << c.name;
        EXPECT_EQ(RecommendList::isSafeFileName(c.name), c.file) << c.name;
    }
}

// A name that fails the check gives an empty path, not a repaired one, so callers can tell that
// there is no picture to open.
TEST(RecommendNames, PicturePathsStayInTheWritableDirectory) {
    eng::HeadlessEngine engine;
    eng::FileUtils::get().setWritablePath("/tmp/korvanta-writable");
    EXPECT_EQ(RecommendList::picturePath("wings.png"), "/tmp/korvanta-writable/wings.png");
    for (const char* hostile : {"../wings.png", "/wings.png", "a/b.png", "", ".."})
        EXPECT_EQ(RecommendList::picturePath(hostile), "") << hostile;
    // The file utilities are reached through a shared get(), so the path is cleared to keep it out
    // of later tests.
    eng::FileUtils::get().setWritablePath("");
}

// An entry is package-weight-picture, entries are parted by semicolons, and the last semicolon may
// be missing. A malformed entry is dropped while its good neighbours stay. The log gets one line
// for a list, even where two entries are bad, and empty entries cause none.
TEST(ExitList, GoodAndMalformedLists) {
    const std::string repeated = [] {
        std::string s;
        for (int i = 0; i < 1600; ++i)
            s += "a-1-b.png;"; // 16000 bytes, just under the cap
        return s;
    }();
    const struct {
        std::string text;
        std::vector<std::string> packages;
        bool logs;
    } cases[] = {
        {"com.a.one-30-one.png;com.a.two-70-two.png;", {"com.a.one", "com.a.two"}, false},
        {"com.a.one-30-one.png;com.a.two-70-two.png", {"com.a.one", "com.a.two"}, false},
        {"", {}, false},
        {";;", {}, false},
        {"com.a.one-30;", {}, true},
        {"com.a.one;", {}, true},
        {"com.a.one-30-one.png-extra;", {}, true},
        {"com.a.one--one.png;", {}, true},
        {"com.a.one-3x-one.png;", {}, true},
        {"com.a.one- 30-one.png;", {}, true},
        {"-30-one.png;", {}, true},
        {"com.a.one-30-;", {}, true},
        {"com.a.one-30-../../etc/passwd;", {}, true},
        {"com.a.one-30-/sdcard/one.png;", {}, true},
        {"com.a.one-30-..;", {}, true},
        {"../evil-30-one.png;", {}, true},
        {"com.a&x=1-30-one.png;", {}, true},
        {"com.\xc3\xa9t\xc3\xa9-30-one.png;", {}, true},
        {"com.a.one-30-\xe5\x9b\xbe.png;", {}, true},
        {"bad/id-30-x.png;com.a.good-70-good.png;..-1-x;", {"com.a.good"}, true},
        {std::string(RecommendList::MAX_LIST_LENGTH + 1, 'a'), {}, true},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines of earlier lists out of the count.
        test::CapturedLog log;
        EXPECT_EQ(packagesOf(RecommendList::parseExitList(c.text)), c.packages) << c.text;
        EXPECT_EQ(log.count("exit_key"), c.logs ? 1u : 0u) << c.text;
    }
    test::CapturedLog log;
    // The same entry 1600 times over gives 1600 results: duplicates are kept.
    EXPECT_EQ(RecommendList::parseExitList(repeated).size(), 1600u);
    EXPECT_EQ(log.count("exit_key"), 0u);
}

// Twenty nines do not fit in 64 bits. The weight must be held at MAX_WEIGHT, neither wrapping
// round nor causing the entry to be dropped, and the highest draw of 100 then falls on it.
TEST(ExitList, HugeWeightsReachEveryDrawWithoutOverflow) {
    const auto entries =
        RecommendList::parseExitList("com.a-99999999999999999999-a.png;com.b-100-b.png;");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].nWeight, RecommendList::MAX_WEIGHT);
    EXPECT_EQ(RecommendList::chooseByWeight(entries, 100), 0);
}

// The choice is the first entry whose running total reaches the draw. With 30 and 70, a draw of 30
// still takes the first and 31 takes the second. With 30 and 20 the total stops at 50, so 51 gives
// -1, as an empty list does. A zero weight can win at a draw of 0.
TEST(ExitList, WeightedChoice) {
    auto weighted = [](std::vector<int> weights) {
        std::vector<EXIT_ENTRY> entries;
        // The package and picture are the same throughout, because just the weights matter to the
        // choice.
        for (int w : weights)
            entries.push_back({"com.a", w, "a.png"});
        return entries;
    };
    const struct {
        std::vector<int> weights;
        int draw, chosen;
    } cases[] = {
        {{30, 70}, 0, 0},   {{30, 70}, 30, 0}, {{30, 70}, 31, 1}, {{30, 70}, 100, 1},
        {{30, 20}, 51, -1}, {{}, 0, -1},       {{0, 0}, 0, 0},    {{0, 5}, 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecommendList::chooseByWeight(weighted(c.weights), c.draw), c.chosen)
            << "draw " << c.draw;
}

// Brings a dialog to the two states the tests need: openMenu leaves it made but hidden, and
// listReady supplies what it waits for before building its contents. They may be called in either
// order.
class ExitDialog : public test::RecommendStage {
protected:
    using RecommendStage::RecommendStage;

    // As the main menu does it: made, added at z 50 and closed at once.
    ExitRecommendLayer* openMenu() {
        ExitRecommendLayer* dialog = ExitRecommendLayer::createLayer(480, 800);
        scene->addChild(dialog, 50);
        dialog->hide();
        // Gives the dialog a frame in which to notice the list, so one that was ready beforehand
        // is already built on return.
        engine.step();
        return dialog;
    }
    // exit_key holds the list and exitLoad says that it may be read. An empty list counts as ready
    // too: the dialog is then built without an advertised app.
    void listReady(const std::string& list) {
        settings().setString("exit_key", list);
        settings().setBool("exitLoad", true);
    }
};

// exitLoad is not set here, so after ten more frames there is still nothing to show. The player
// must be able to leave all the same, so show() ends the game instead of opening an empty dialog.
TEST_F(ExitDialog, BackKeyBeforeTheListIsReadyQuitsAtOnce) {
    ExitRecommendLayer* dialog = openMenu();
    engine.step(10);
    EXPECT_FALSE(dialog->isReady());
    // Hiding the dialog in openMenu has sent a message about the banners; without this the check
    // for silence below would fail.
    engine.messages().clear();
    dialog->show();
    EXPECT_TRUE(eng::Director::get().isEnding());
    EXPECT_TRUE(sent().empty());
}

TEST_F(ExitDialog, AdvertisedAppAndButtonsSendExactMessages) {
    // The picture has to exist before the list is read, or the app would be passed over as having
    // none.
    putPicture("wings.png");
    ExitRecommendLayer* dialog = openMenu();
    ASSERT_EQ(sent(), std::vector<std::string>{banners(true)});
    EXPECT_FALSE(dialog->isVisible());
    // The list arrives after the menu was built and is read then.
    listReady("com.korvanta.wings-100-wings.png;");
    // The single weight of 100 covers the draws from 0 to 100, so this app is chosen without
    // fixing a seed.
    engine.step();
    ASSERT_TRUE(dialog->isReady());
    EXPECT_EQ(dialog->getUrl(), "market://details?id=com.korvanta.wings");
    // Background, title, frame, badge and the menu with picture, Yes, More, Cancel.
    EXPECT_EQ(dialog->getChildren().size(), 5u);
    ASSERT_EQ(menuOf(dialog)->getChildren().size(), 4u);
    const eng::Rect picture = menuOf(dialog)->getChildren()[0]->getBoundingBox();
    // The design size is scaled by each side's own rate: 559 × 480 / 720 is about 372.7, and 990 ×
    // 800 / 1280 is 618.75.
    EXPECT_NEAR(picture.size.width, 559 * 480.f / 720, 0.01);
    EXPECT_NEAR(picture.size.height, 990 * 800.f / 1280, 0.01);
    // Built once: a later list is not looked at.
    listReady("com.korvanta.other-100-wings.png;");
    engine.step();
    // Called directly as well, since a second build would add another set of buttons over the
    // first and might change the app.
    dialog->initUI();
    EXPECT_EQ(dialog->getUrl(), "market://details?id=com.korvanta.wings");
    EXPECT_EQ(menuOf(dialog)->getChildren().size(), 4u);

    engine.messages().clear();
    dialog->show();
    engine.step();
    EXPECT_TRUE(dialog->isVisible());
    engine.tap(PICTURE_AT);
    engine.tap(MORE_AT);
    engine.tap(CANCEL_AT);
    // The order counts: show() turns the banners off, the two taps open the app's page and the
    // publisher's, and Cancel brings the banners back.
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          banners(false),
                          openURL("market://details?id=com.korvanta.wings"),
                          openURL("https://store.korvanta.example/search?q=pub:Korvanta%20Games"),
                          banners(true),
                      }));
    EXPECT_FALSE(dialog->isVisible());

    engine.step();
    engine.tap(YES_AT); // hidden: no button reacts
    // The button still exists in the hidden dialog, so this guards against quitting the game by a
    // tap on the bare menu.
    EXPECT_FALSE(eng::Director::get().isEnding());
    dialog->show();
    engine.step();
    engine.tap(YES_AT);
    EXPECT_TRUE(eng::Director::get().isEnding());
}

// The counts in the log include the empty piece after a final semicolon, though it is not passed
// over as bad. "com.a-100;com.b;;" splits into four pieces, two malformed and two empty, hence "2
// of 4". The third row is well formed and fails later, when its picture is not found.
TEST_F(ExitDialog, ListsThatAdvertiseNothingStillGiveTheDialog) {
    putPicture("wings.png");
    const struct {
        const char* list;
        const char* logged; // a line that says why, or null
    } cases[] = {
        {"", nullptr},
        {"com.a-100-../wings.png;/abs-100-wings.png;", "exit_key: passed over 2 of 3"},
        {"com.a-100-absent.png;", "picture absent.png of com.a is missing"},
        {"com.a-100;com.b;;", "exit_key: passed over 2 of 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        test::CapturedLog log;
        listReady(c.list);
        ExitRecommendLayer* dialog = openMenu();
        ASSERT_TRUE(dialog->isReady());
        EXPECT_EQ(dialog->getUrl(), "");
        // Without an app the frame and badge are left out as well, so three children remain of the
        // usual five.
        EXPECT_EQ(dialog->getChildren().size(), 3u); // background, title, menu
        EXPECT_EQ(menuOf(dialog)->getChildren().size(), 3u);
        if (c.logged) {
            EXPECT_EQ(log.count(c.logged), 1u);
        }
        dialog->show();
        engine.step();
        engine.messages().clear();
        // The place where the picture would be must be dead, not open a link with an empty
        // package.
        engine.tap(PICTURE_AT);
        EXPECT_TRUE(sent().empty());
        // Takes this case's dialog away, so the next case does not tap through two of them.
        dialog->removeFromParent();
    }
}

TEST_F(ExitDialog, DrawsTheAppFromZeroToOneHundredThenTheFrameThenTheBadge) {
    // Weights 33, 33, 33 and 1: only a draw of exactly 100 reaches the fourth.
    const char* packages[] = {"com.a.one", "com.a.two", "com.a.three", "com.a.four"};
    for (const char* picture : {"one.png", "two.png", "three.png", "four.png"})
        putPicture(picture);
    // The running totals are 33, 66, 99 and 100, so these weights cover the draws up to 100 with
    // nothing left over.
    settings().setString("exit_key", "com.a.one-33-one.png;com.a.two-33-two.png;"
                                     "com.a.three-33-three.png;com.a.four-1-four.png;");
    settings().setBool("exitLoad", true);
    // Loads through the texture cache that the dialog uses, so the same picture gives the same
    // pointer and can be recognised by comparing pointers.
    auto picture = [](const std::string& name) {
        return eng::TextureCache::get().load("res/unpacker/recommend/" + name);
    };
    const char* badges[] = {"dialog_free.png", "dialog_hot.png", "dialog_new.png"};
    bool sawZero = false, sawHundred = false;
    // The seeds are fixed, so a failure comes back on the next run with the same C library.
    for (long seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The C library's own generator says what the three draws must be.
        srand48(seed);
        // The initialisers run from left to right, which sets the order of the draws: app, frame,
        // badge. The first uses % 101 because both 0 and 100 must be possible.
        const long draw = lrand48() % 101, frame = lrand48() % 6, badge = lrand48() % 3;
        sawZero |= draw == 0;
        sawHundred |= draw == 100;
        // The limits belong to the lower entry: 33 gives the first app, 34 the second, 67 the
        // third and 100 the fourth. A draw of 0 also goes to the first.
        const int chosen = draw <= 33 ? 0 : draw <= 66 ? 1 : draw <= 99 ? 2 : 3;

        ExitRecommendLayer* dialog = ExitRecommendLayer::createLayer(480, 800);
        scene->addChild(dialog, 50);
        // Seeded after the layer is made and right before it is built, so that no other use of the
        // generator can shift the three draws.
        CommonUtil::setRandomSeed(seed);
        dialog->initUI();
        ASSERT_TRUE(dialog->isReady());
        engine.messages().clear();
        // The handler is called directly with no menu item, so this check does not depend on the
        // dialog being shown or on where the picture lies.
        dialog->imageMenuClick(nullptr);
        EXPECT_EQ(sent(), std::vector<std::string>{
                              openURL(std::string("market://details?id=") + packages[chosen])});
        int frames = 0, shownBadges = 0;
        for (eng::Node* child : dialog->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            const eng::Texture* texture =
                sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->texture() : nullptr;
            // Passes over the children that are not sprites, such as the menu, and sprites without
            // a texture.
            if (!texture)
                continue;
            for (long d = 0; d < 6; ++d)
                if (texture == picture("dialog_frame_" + std::to_string(d) + ".png")) {
                    EXPECT_EQ(d, frame);
                    EXPECT_EQ(child->getLocalZOrder(), 50);
                    ++frames;
                }
            for (long b = 0; b < 3; ++b)
                if (texture == picture(badges[b])) {
                    EXPECT_EQ(b, badge);
                    EXPECT_EQ(child->getLocalZOrder(), 60) << "the badge lies over the frame";
                    ++shownBadges;
                }
        }
        // Counting catches a frame or badge that is missing or added twice, which the comparisons
        // inside the loop would let through.
        EXPECT_EQ(frames, 1);
        EXPECT_EQ(shownBadges, 1);
        dialog->removeFromParent();
        // Stops at the first bad seed, as the trace already names it and up to 299 more reports
        // would bury it.
        if (::testing::Test::HasFailure())
            break;
    }
    // After an early stop the remaining seeds were not tried, so missing an end of the range would
    // then say nothing.
    if (!::testing::Test::HasFailure()) {
        EXPECT_TRUE(sawZero && sawHundred) << "both ends of the draw were tried";
    }
}

// A host that is not a plain host name falls back to the default store, and an empty publisher to
// the default one. The publisher is percent-encoded: the & in "Sky & Sea" becomes %26, or it would
// start a new query parameter, and a three-byte character becomes three escapes.
TEST_F(ExitDialog, MoreTakesHostAndPublisherFromTheSettings) {
    const struct {
        const char *host, *publisher, *url;
    } cases[] = {
        {"shop.example.org", "Sky & Sea", "https://shop.example.org/search?q=pub:Sky%20%26%20Sea"},
        {"evil.example/../x", "A", "https://store.korvanta.example/search?q=pub:A"},
        {"a.b?q=", "x&q=y", "https://store.korvanta.example/search?q=pub:x%26q%3Dy"},
        {"", "", "https://store.korvanta.example/search?q=pub:Korvanta%20Games"},
        {"-bad.host", "\xe5\x9b\xbe", "https://store.korvanta.example/search?q=pub:%E5%9B%BE"},
    };
    // No list was made ready, so the handler must work before the dialog has built its contents.
    ExitRecommendLayer* dialog = openMenu();
    for (const auto& c : cases) {
        // The settings change while the same dialog lives on, so the link must be made from them
        // at the click and not kept from an earlier one.
        settings().setString(StoreLinks::WEB_HOST_KEY, c.host);
        settings().setString(StoreLinks::PUBLISHER_KEY, c.publisher);
        engine.messages().clear();
        dialog->moreMenuClick(nullptr);
        EXPECT_EQ(sent(), std::vector<std::string>{openURL(c.url)}) << c.host;
    }
}

TEST_F(ExitDialog, TapsBesideTheButtonsReachTheMenuBeneath) {
    int beneath = 0;
    auto* under = eng::Sprite::create();
    // Covers the whole screen, so a tap that the dialog lets through lands on this item.
    under->setContentSize({480, 800});
    auto* item = eng::MenuItemSprite::create(under, nullptr, nullptr,
                                             [&beneath](eng::MenuItem*) { ++beneath; });
    scene->addChild(eng::Menu::create({item}), 0);
    listReady("");
    ExitRecommendLayer* dialog = openMenu();
    dialog->show();
    engine.step();
    // The title is part of the dialog but no button, so the tap goes through to the item below.
    engine.tap(TITLE_AT);
    EXPECT_EQ(beneath, 1);
    engine.tap(CANCEL_AT);
    // The count stays at 1: a tap that a button has used must not also reach the menu beneath.
    EXPECT_EQ(beneath, 1);
    EXPECT_FALSE(dialog->isVisible());
}

// A landscape screen of 800 x 480 gets the portrait layout turned by a quarter, so its rates come
// from the swapped sides and equal those of 480 x 800.
TEST_F(ExitDialog, PortraitAndLandscapeRates) {
    ExitRecommendLayer* portrait = ExitRecommendLayer::createLayer(480, 800);
    EXPECT_FLOAT_EQ(portrait->getRateX(), 480.f / 720);
    EXPECT_FLOAT_EQ(portrait->getRateY(), 800.f / 1280);
    EXPECT_FLOAT_EQ(portrait->getRotation(), 0);
    ExitRecommendLayer* landscape = ExitRecommendLayer::createLayer(800, 480);
    EXPECT_FLOAT_EQ(landscape->getRateX(), 480.f / 720);
    EXPECT_FLOAT_EQ(landscape->getRateY(), 800.f / 1280);
    EXPECT_FLOAT_EQ(landscape->getRotation(), -90);
    // The offset of 160 is half the difference between the two sides, (800 - 480) / 2.
    EXPECT_EQ(landscape->getPosition(), (eng::Vec2{160, 160}));
    // Making a layer replaces the instance, so the one made last is returned.
    EXPECT_EQ(ExitRecommendLayer::getInstance(), landscape);
}

// The instance must not outlive its layer, or later callers would be handed a dangling pointer.
// They get null instead and have to allow for it.
TEST_F(ExitDialog, InstanceEndsWithTheMenuThatMadeIt) {
    ExitRecommendLayer* dialog = openMenu();
    EXPECT_EQ(ExitRecommendLayer::getInstance(), dialog);
    dialog->removeFromParent();
    engine.step();
    EXPECT_EQ(ExitRecommendLayer::getInstance(), nullptr);
}

// Starts the stage with an asset directory that does not exist, so the dialog's pictures cannot be
// loaded from it.
class ExitDialogWithoutPictures : public ExitDialog {
protected:
    ExitDialogWithoutPictures() : ExitDialog("/nonexistent-korvanta-assets") {}
};

// Missing pictures must not leave the player stuck: the buttons need an area to tap even with no
// texture to take a size from.
TEST_F(ExitDialogWithoutPictures, ButtonsStillWork) {
    listReady("");
    ExitRecommendLayer* dialog = openMenu();
    ASSERT_TRUE(dialog->isReady());
    EXPECT_EQ(menuOf(dialog)->getChildren().size(), 3u);
    dialog->show();
    engine.step();
    engine.messages().clear();
    engine.tap(MORE_AT);
    // The count is enough here, as the exact address is checked in the tests above.
    EXPECT_EQ(sent().size(), 1u);
    engine.tap(YES_AT);
    EXPECT_TRUE(eng::Director::get().isEnding());
}
