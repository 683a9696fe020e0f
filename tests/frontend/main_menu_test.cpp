// The title screen: the carousel, its pages, the options and their saving,
// the high scores and the exit confirmation.

#include "frontend_fixture.h"
#include "main_menu_nodes.h"

#include "bridge/ExitRecommendLayer.h"
#include "bridge/IconRecommendLayer.h"
#include "frontend/MainUIScene.h"
#include "frontend/SelectScene.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// Drives the title screen with simulated taps and keys and checks what a player would see, hear or
// be sent to. The class opens the menu and keeps a pointer to it; the tests then find buttons by
// their pictures, turn the carousel to an entry, tap it, and compare visibility, colour, sounds or
// messages to the host. Scores and icon lists are stored before the menu is opened, and a page is
// closed again before the next carousel entry is chosen.
class MainMenuTest : public FrontendTest {
protected:
    MainUIScene* openMenu() {
        m_menu = show<MainUIScene>(MainUIScene::createScene());
        return m_menu;
    }
    /// Turns the carousel to `index` with the right arrow and taps it.
    void choose(int index) {
        // At most ITEM_COUNT turns, one full round, so a carousel that stops responding ends in a
        // failed check instead of an endless loop. The arrow has to be on screen, so an open page
        // must be left first.
        for (int turn = 0; turn < MainUIScene::ITEM_COUNT && test::currentItem(m_menu) != index;
             ++turn)
            tap(itemOf(m_menu, "RightArrow.png"));
        // Stops here if the entry was not reached; the tap below would otherwise open a different
        // page and give misleading failures later.
        ASSERT_EQ(test::currentItem(m_menu), index);
        tap(test::carouselItems(m_menu)[static_cast<size_t>(index)]);
    }
    // True only when every listed part is visible, with the current button standing for the five.
    // It is not the opposite of anyCarouselPartShown: with half the parts showing, this gives
    // false and the other true. Tests therefore expect this one true on the carousel and the other
    // false over a page.
    bool carouselShown() const {
        return itemOf(m_menu, "LeftArrow.png")->isVisible() &&
               itemOf(m_menu, "RightArrow.png")->isVisible() &&
               itemOf(m_menu, "%sGameMute.png")->isVisible() &&
               itemOf(m_menu, "%sMoreGame.png")->isVisible() &&
               test::iconStrip(m_menu)->isVisible() &&
               test::carouselItems(m_menu)[static_cast<size_t>(test::currentItem(m_menu))]
                   ->isVisible();
    }
    bool anyCarouselPartShown() const {
        for (eng::MenuItem* item : test::carouselItems(m_menu))
            if (item->isVisible())
                return true;
        // The icon strip goes with the carousel: over a page its icons would
        // cover the option boxes and take their taps.
        return itemOf(m_menu, "LeftArrow.png")->isVisible() ||
               itemOf(m_menu, "RightArrow.png")->isVisible() ||
               itemOf(m_menu, "%sGameMute.png")->isVisible() ||
               itemOf(m_menu, "%sMoreGame.png")->isVisible() ||
               test::iconStrip(m_menu)->isVisible();
    }
    // The page dims its background by tinting the sprite: 51 of 255 is one fifth of full
    // brightness on each channel.
    bool dimmed() const {
        return nodeOf(m_menu, "MainBG.png")->getColor() == eng::Color3{51, 51, 51};
    }

    // Set by openMenu, which has to run before any other helper here. Once New Game has opened
    // another screen, this pointer must not be used.
    MainUIScene* m_menu = nullptr;
};

} // namespace

TEST_F(MainMenuTest, SetUpLoadsTheAtlasesAndStartsTheMenuMusic) {
    // Emptying the cache first makes the frame checks below prove that opening the menu loads the
    // atlases, not that an earlier test left them there.
    eng::SpriteFrameCache::get().removeAll();
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(eng::Director::get().getRunningScene()->getChildByTag(MainUIScene::LAYER_TAG),
              m_menu);
    for (const char* frame : {"EN_NewGame.png", "MainBG.png", "Lock.png", "PC_Plane01_0001.png"})
        EXPECT_TRUE(eng::SpriteFrameCache::get().hasFrame(frame)) << frame;
    EXPECT_EQ(engine().audio().count("playMusic", "sounds/MainUI.ogg"), 1u);
    EXPECT_TRUE(carouselShown());
    EXPECT_EQ(test::currentItem(m_menu), MainUIScene::ITEM_NEW_GAME);
}

TEST_F(MainMenuTest, ArrowsTurnTheCarouselWithWrapAroundAndOnlyTheCurrentButtonIsLive) {
    openMenu();
    // The reference keeps the returned temporary vector alive to the end of the test. The button
    // pointers in it stay good because the same menu is used throughout.
    const auto& items = test::carouselItems(m_menu);
    ASSERT_EQ(items.size(), 5u);
    // Left from the first entry wraps to the last, then right steps all the
    // way round and wraps from the last back to the first.
    tap(itemOf(m_menu, "LeftArrow.png"));
    // Starts with the entry after the left tap, 4, then adds one per right tap: 0, 1, 2, 3, 4.
    // That makes six taps in all, and six clicks.
    std::vector<int> seen{test::currentItem(m_menu)};
    for (int i = 0; i < 5; ++i) {
        tap(itemOf(m_menu, "RightArrow.png"));
        seen.push_back(test::currentItem(m_menu));
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 0, 1, 2, 3, 4}));
    EXPECT_EQ(clicks(), 6u);

    for (int cur = 0; cur < 5; ++cur) {
        for (int turn = 0; turn < MainUIScene::ITEM_COUNT && test::currentItem(m_menu) != cur;
             ++turn)
            tap(itemOf(m_menu, "RightArrow.png"));
        // Adding 4 modulo 5 steps back by one without going negative: for entry 0 the previous is
        // 4 and the next is 1.
        const size_t prev = static_cast<size_t>((cur + 4) % 5),
                     next = static_cast<size_t>((cur + 1) % 5);
        for (size_t i = 0; i < items.size(); ++i) {
            const bool current = i == static_cast<size_t>(cur);
            const bool neighbour = i == prev || i == next;
            // Three of the five buttons show at a time. The remaining two must be hidden, and
            // their scale and opacity are left unchecked because nobody sees them.
            EXPECT_EQ(items[i]->isVisible(), current || neighbour) << cur << " " << i;
            EXPECT_EQ(items[i]->isEnabled(), current) << cur << " " << i;
            if (neighbour) {
                EXPECT_FLOAT_EQ(items[i]->getScale(), 0.6f);
                EXPECT_EQ(items[i]->getOpacity(), 150);
            }
            if (current) {
                EXPECT_FLOAT_EQ(items[i]->getScale(), 1.0f);
                EXPECT_EQ(items[i]->getOpacity(), 255);
            }
        }
        // Positions are measured from the middle of the carousel, so the previous entry has a
        // negative x and the next a positive one, also across the wrap.
        EXPECT_LT(items[prev]->getPositionX(), 0);
        EXPECT_GT(items[next]->getPositionX(), 0);
    }

    // A tap on a preview neighbour opens nothing.
    for (int turn = 0;
         turn < MainUIScene::ITEM_COUNT && test::currentItem(m_menu) != MainUIScene::ITEM_NEW_GAME;
         ++turn)
        tap(itemOf(m_menu, "RightArrow.png"));
    // With New Game current, High Scores is the neighbour on the right: visible, yet not enabled.
    // The tap must neither open its page nor leave the title screen.
    tap(items[MainUIScene::ITEM_HIGH_SCORES]);
    EXPECT_FALSE(nodeOf(m_menu, "%sHighScore.png")->isVisible());
    EXPECT_EQ(screen<MainUIScene>(), m_menu);
}

TEST_F(MainMenuTest, PagesOpenOverADimmedBackgroundAndBackRestoresTheCarousel) {
    struct Case {
        int item;
        // A predicate instead of a stored node, because each page is made of different parts. It
        // looks them up again on every call, so the same one serves before and after Back.
        std::function<bool(MainUIScene*)> pageShown;
    } cases[] = {
        {MainUIScene::ITEM_HIGH_SCORES,
         [](MainUIScene* m) {
             return nodeOf(m, "%sHighScore.png")->isVisible();
         }},
        {MainUIScene::ITEM_OPTIONS,
         [](MainUIScene* m) {
             return nodeOf(m, "%sOption.png")->isVisible() &&
                    test::optionBoxes(m).menu->isVisible() &&
                    test::slider(m, MainUIScene::SLIDER_MUSIC)->isVisible() &&
                    test::slider(m, MainUIScene::SLIDER_FX)->isVisible() &&
                    test::slider(m, MainUIScene::SLIDER_DIFFICULTY)->isVisible();
         }},
        {MainUIScene::ITEM_HELP,
         [](MainUIScene* m) {
             return test::helpPanel(m)->isVisible();
         }},
    };
    openMenu();
    // Read before any page opens, since opening one tints this sprite; Back has to restore exactly
    // this colour.
    const eng::Color3 original = nodeOf(m_menu, "MainBG.png")->getColor();
    for (const Case& c : cases) {
        choose(c.item);
        EXPECT_TRUE(c.pageShown(m_menu)) << c.item;
        EXPECT_TRUE(dimmed()) << c.item;
        EXPECT_FALSE(nodeOf(m_menu, "%sTitle.png")->isVisible()) << c.item;
        EXPECT_FALSE(nodeOf(m_menu, "%sTitle0.png")->isVisible()) << "no subtitle behind the page";
        EXPECT_FALSE(anyCarouselPartShown()) << c.item;
        EXPECT_TRUE(test::backItem(m_menu)->isVisible()) << c.item;

        tap(test::backItem(m_menu));
        EXPECT_FALSE(c.pageShown(m_menu)) << c.item;
        EXPECT_EQ(nodeOf(m_menu, "MainBG.png")->getColor(), original) << c.item;
        EXPECT_TRUE(nodeOf(m_menu, "%sTitle.png")->isVisible()) << c.item;
        EXPECT_TRUE(nodeOf(m_menu, "%sTitle0.png")->isVisible()) << c.item;
        EXPECT_FALSE(test::backItem(m_menu)->isVisible()) << c.item;
        EXPECT_TRUE(carouselShown()) << c.item;
        // Back must not reset the carousel to New Game; the next choose goes on turning from this
        // entry.
        EXPECT_EQ(test::currentItem(m_menu), c.item) << "the carousel comes back where it was";
    }
}

TEST_F(MainMenuTest, ExitConfirmationKeepsTheTitleAndNoBringsTheCarouselBack) {
    openMenu();
    choose(MainUIScene::ITEM_EXIT);
    EXPECT_TRUE(itemOf(m_menu, "%sISExit.png")->isVisible());
    EXPECT_TRUE(itemOf(m_menu, "%sYes.png")->isVisible());
    EXPECT_TRUE(itemOf(m_menu, "%sNo.png")->isVisible());
    // The frame is found as a menu item like the Yes and No buttons, so it has to be disabled or
    // it would answer taps itself.
    EXPECT_FALSE(itemOf(m_menu, "%sISExit.png")->isEnabled()) << "the frame itself takes no tap";
    EXPECT_FALSE(dimmed());
    EXPECT_TRUE(nodeOf(m_menu, "%sTitle.png")->isVisible());
    EXPECT_TRUE(nodeOf(m_menu, "%sTitle0.png")->isVisible());
    EXPECT_FALSE(anyCarouselPartShown());

    tap(itemOf(m_menu, "%sNo.png"));
    EXPECT_FALSE(itemOf(m_menu, "%sISExit.png")->isVisible());
    EXPECT_FALSE(itemOf(m_menu, "%sYes.png")->isVisible());
    EXPECT_TRUE(carouselShown());
    EXPECT_FALSE(eng::Director::get().isEnding());

    // The carousel still stands on Exit after No, so choose needs no arrow here and only taps the
    // button again.
    choose(MainUIScene::ITEM_EXIT);
    tap(itemOf(m_menu, "%sYes.png"));
    EXPECT_TRUE(eng::Director::get().isEnding()) << "Yes ends the game";
}

TEST_F(MainMenuTest, NewGameOpensFighterSelection) {
    openMenu();
    choose(MainUIScene::ITEM_NEW_GAME);
    EXPECT_NE(screen<SelectScene>(), nullptr);
    // New Game is current from the start, so choose turns nothing and the one click comes from the
    // button itself.
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(MainMenuTest, RateAndMoreGamesSendStoreLinksWithoutAClick) {
    openMenu();
    // Drops whatever was sent while the menu opened, so that the comparison below covers just the
    // four taps.
    engine().messages().clear();
    tap(itemOf(m_menu, "%sGameMute.png"));
    tap(itemOf(m_menu, "%sMoreGame.png"));
    // A stored name with quotes in it must not reach the message: the expected third link is the
    // same as the second, sent before anything was stored. A plain package name, stored next, does
    // replace the default.
    store().setString("promoted_package", "x\",\"url\":\"http://elsewhere");
    tap(itemOf(m_menu, "%sMoreGame.png"));
    store().setString("promoted_package", "org.example.flight");
    tap(itemOf(m_menu, "%sMoreGame.png"));
    const std::vector<std::string> expected = {
        eng::Bridge::encode("openURL", {{"url", "comment_url"}}),
        eng::Bridge::encode("openURL", {{"url", "market://details?id=com.korvanta.moregames"}}),
        eng::Bridge::encode("openURL", {{"url", "market://details?id=com.korvanta.moregames"}}),
        eng::Bridge::encode("openURL", {{"url", "market://details?id=org.example.flight"}}),
    };
    EXPECT_EQ(engine().messages().messages(), expected);
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(MainMenuTest, HighScoresShowTheTotalAndTheBestScoreOfEveryMission) {
    // Only missions 1, 3 and 8 have a score. The others must show zeros padded to seven digits,
    // and the total is 1200 + 45 + 9876543 = 9877788.
    saveProgress({{"Level01Score", 1200}, {"Level03Score", 45}, {"Level08Score", 9876543}});
    openMenu();
    std::vector<eng::NumberLabel*> labels = test::highScoreLabels(m_menu);
    ASSERT_EQ(labels.size(), 9u);
    const eng::NumberLabel* total = labels.front();
    // The total comes first in the list. Taking it out leaves labels[0] as mission 1 and the last
    // label as mission 8, which the position checks rely on.
    labels.erase(labels.begin());
    std::vector<std::string> shown;
    for (eng::NumberLabel* label : labels)
        shown.push_back(label->getString());
    EXPECT_EQ(shown, (std::vector<std::string>{"0001200", "0000000", "0000045", "0000000",
                                               "0000000", "0000000", "0000000", "9876543"}));
    EXPECT_EQ(total->getString(), "9877788");
    // Rows run down the page from mission 1, one label height and more apart.
    EXPECT_FLOAT_EQ(labels.front()->getPositionY(), 330);
    // From 330 down to 8 is 322 points over seven steps, or 46 a row when the rows are evenly
    // spaced.
    EXPECT_FLOAT_EQ(labels.back()->getPositionY(), 8);
    EXPECT_GT(total->getPositionY(), labels.front()->getPositionY());
}

TEST_F(MainMenuTest, TheHighScorePanelReachesWellBelowTheLastRow) {
    openMenu();
    const std::vector<eng::NumberLabel*> labels = test::highScoreLabels(m_menu);
    ASSERT_EQ(labels.size(), 9u);
    eng::Node* page = labels.back()->getParent();
    eng::Node* panel = test::findByFrame(page, "HighScoreBG.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(panel->getLocalZOrder(), 0) << "behind the page's lettering";
    // The panel, the page and the labels have different parents, so their own y values cannot be
    // compared directly. This turns a height inside a node into world coordinates, where y grows
    // upwards and lower on the screen means smaller.
    auto screenY = [](const eng::Node* node, float y) {
        return node->convertToWorldSpace({0, y}).y;
    };
    // Top edges together; the bottom well below mission 8's label, with
    // room for the panel's border.
    EXPECT_FLOAT_EQ(screenY(panel, panel->getContentSize().height),
                    screenY(page, page->getContentSize().height));
    // Height 0 is the bottom edge of each node, so the panel must end at least 20 points beneath
    // the bottom of the last label.
    EXPECT_LE(screenY(panel, 0), screenY(labels.back(), 0) - 20);
}

TEST_F(MainMenuTest, HostsTheRecommendationLayers) {
    openMenu();
    ExitRecommendLayer* dialog = ExitRecommendLayer::getInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), m_menu);
    EXPECT_EQ(dialog->getLocalZOrder(), 50);
    // The dialog is attached to the menu from the start but stays hidden until the back key opens
    // it.
    EXPECT_FALSE(dialog->isVisible()) << "closed at once";
    IconRecommendLayer* icons = test::iconStrip(m_menu);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->getParent(), m_menu);
    EXPECT_EQ(icons->getLocalZOrder(), 50);
    EXPECT_EQ(icons->getPosition(), (eng::Vec2{0, 260}));
    EXPECT_EQ(icons->getCount(), 5);
}

TEST_F(MainMenuTest, IconStripLeavesTheOptionBoxesBeneathItFree) {
    // Five icons from the host side; the strip's row crosses the tops of
    // the Touch and Use-at-once boxes.
    std::string dir = (std::filesystem::temp_directory_path() / "korvanta-icons-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and they must
    // be the last characters of the name. That is why the slash is added only afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir += "/";
    std::string list;
    for (const char* app : {"a", "b", "c", "d", "e"}) {
        std::filesystem::copy_file(KORVANTA_TEST_DATA "/atlas/good.png", dir + app + ".png");
        // One entry per app: package, dash, picture file, semicolon. The first reads org.a-a.png;
        // and its picture is the copy just placed in the directory.
        list += std::string("org.") + app + "-" + app + ".png;";
    }
    // The directory and both stored values have to be in place before the menu opens, as the strip
    // is built from them in the step that follows.
    eng::FileUtils::get().setWritablePath(dir);
    store().setString("icon_key", list);
    store().setBool("iconLoad", true);
    openMenu();
    engine().step(1);
    ASSERT_TRUE(test::iconStrip(m_menu)->isBuilt());
    ASSERT_EQ(test::iconStrip(m_menu)->getPackages().size(), 5u);

    choose(MainUIScene::ITEM_OPTIONS);
    // Moves the control choice away from Touch, so that the later check depends on the tap at the
    // Touch box.
    tap(test::optionBoxes(m_menu).gravity);
    engine().messages().clear();
    // Inside the Touch box and inside where the second icon sits on the carousel.
    engine().tap({185, 240});
    engine().step(1);
    EXPECT_TRUE(global().isTouchControl()) << "the tap reaches the box";
    EXPECT_TRUE(engine().messages().messages().empty()) << "no store page opens";

    tap(test::backItem(m_menu));
    EXPECT_TRUE(test::iconStrip(m_menu)->isVisible());
    // The same x, now on the strip's row with the carousel back: the second icon answers, and its
    // package is org.b.
    engine().tap({185, 260});
    engine().step(1);
    EXPECT_EQ(engine().messages().messages(),
              (std::vector<std::string>{
                  eng::Bridge::encode("openURL", {{"url", "market://details?id=org.b"}})}))
        << "on the carousel the icons answer again";

    eng::FileUtils::get().setWritablePath("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST_F(MainMenuTest, BackKeyOpensAndClosesTheExitDialogOnEveryPage) {
    store().setString("exit_key", "com.korvanta.wings-100-wings.png;");
    store().setBool("exitLoad", true);
    openMenu();
    // Gives the dialog time to load its list. Without a ready dialog the back key would end the
    // game, as the next test shows.
    engine().step(2);
    ExitRecommendLayer* dialog = ExitRecommendLayer::getInstance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isReady());

    struct Case {
        int page; // -1: the carousel itself
        eng::KeyCode key;
    } cases[] = {{-1, eng::KeyCode::Back},
                 {MainUIScene::ITEM_OPTIONS, eng::KeyCode::Menu},
                 {MainUIScene::ITEM_HIGH_SCORES, eng::KeyCode::Backspace},
                 {MainUIScene::ITEM_EXIT, eng::KeyCode::Return}};
    for (const Case& c : cases) {
        // Page -1 stays on the carousel; choose must not be called with it, as it would be used as
        // an index.
        if (c.page >= 0)
            choose(c.page);
        engine().key(c.key);
        EXPECT_TRUE(dialog->isVisible()) << c.page;
        // Pressed while the dialog is open, to show that only the listed keys close it.
        engine().key(eng::KeyCode::Other);
        EXPECT_TRUE(dialog->isVisible()) << "other keys do nothing";
        engine().key(c.key);
        EXPECT_FALSE(dialog->isVisible()) << c.page;
        // Returns to the carousel for the next case. Options and High Scores are left with Back,
        // while the exit question is left with No.
        if (test::backItem(m_menu)->isVisible())
            tap(test::backItem(m_menu));
        if (itemOf(m_menu, "%sNo.png")->isVisible())
            tap(itemOf(m_menu, "%sNo.png"));
    }
    EXPECT_FALSE(eng::Director::get().isEnding());
}

TEST_F(MainMenuTest, BackKeyQuitsAtOnceWhileTheDialogHasNoList) {
    openMenu();
    // No list was stored, so there is no dialog to open and the key ends the game directly.
    engine().key(eng::KeyCode::Back);
    EXPECT_TRUE(eng::Director::get().isEnding());
}
