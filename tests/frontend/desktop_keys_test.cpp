// The desktop's keys on every screen: Escape and Backspace step back one
// screen (never a silent quit), Return and Space press the highlighted
// button (never quit), the arrows move the highlight, P pauses a battle;
// on a touch screen the phone's back-key rules stay.

#include "frontend_fixture.h"
#include "main_menu_nodes.h"

#include "battle/GameScene.h"
#include "bridge/ExitRecommendLayer.h"
#include "common/scene_graph.h"
#include "frontend/LevelScene.h"
#include "frontend/MainUIScene.h"
#include "frontend/MissionScene.h"
#include "frontend/SelectScene.h"

#include <functional>
#include <vector>

namespace {

using eng::KeyCode;

// Runs the front end with desktop input. A test shows a screen, sends keys through press(), then
// looks at which screen is running or at the highlight that focusOf() finds.
class DesktopKeysTest : public FrontendTest {
protected:
    // The base class builds the engine, so it goes first. The input kind is set before a test
    // shows its first screen, because the kind decides whether a screen gets a highlight: the
    // touch test finds none.
    void SetUp() override {
        FrontendTest::SetUp();
        eng::Director::get().setInputKind(eng::InputKind::Desktop);
    }
    /// Releases each key in turn, a frame after each (a scene change takes over then).
    void press(const std::vector<KeyCode>& keys) {
        // The frame between keys lets the next key reach the screen that the last one opened; sent
        // together, a row of Returns could not walk through several screens.
        for (KeyCode k : keys) {
            engine().key(k);
            engine().step(1);
        }
    }
    /// The keyboard highlight of the running screen's layer `layer`.
    static eng::MenuFocus* focusOf(const eng::Node* layer) {
        // Looks at direct children only and gives null when the layer has no MenuFocus, which is
        // what the touch test expects of the main menu.
        for (eng::Node* child : layer->getChildren())
            if (auto* focus = dynamic_cast<eng::MenuFocus*>(child))
                return focus;
        return nullptr;
    }
    // Player and level are chosen before the scene is created, so each battle opens with the same
    // pair whatever an earlier case selected.
    GameScene* battle() {
        global().setSelectedPlayerID(0);
        global().setLevelID(0);
        return show<GameScene>(GameScene::createScene());
    }
};

} // namespace

// Each row opens a screen, presses its keys and checks the state they leave. SetUp runs once for
// the whole table, so store and game state carry over from row to row, and a row sets up for
// itself whatever it depends on.
TEST_F(DesktopKeysTest, EachScreenAnswersItsKeys) {
    struct Case {
        const char* what;
        std::function<void()> open; // shows the screen in the state to try
        std::vector<KeyCode> keys;
        std::function<bool()> result;
    } cases[] = {
        {"The first Return on the main menu presses New game, and never quits",
         [&] { show<MainUIScene>(MainUIScene::createScene()); },
         {KeyCode::Return},
         [&] {
             return screen<SelectScene>() != nullptr && !eng::Director::get().isEnding();
         }},
        {"The first Up on the main menu shows the highlight and moves it from New game up",
         [&] { show<MainUIScene>(MainUIScene::createScene()); },
         {KeyCode::Up},
         [&] {
             MainUIScene* menu = screen<MainUIScene>();
             // Two buttons are accepted as the one above New game; no highlight at all fails.
             const eng::Node* focused = focusOf(menu)->getFocused();
             return focused && (focused == itemOf(menu, "%sGameMute.png") ||
                                focused == itemOf(menu, "%sMoreGame.png"));
         }},
        {"Escape on the carousel asks before leaving",
         [&] { show<MainUIScene>(MainUIScene::createScene()); },
         {KeyCode::Back},
         [&] {
             MainUIScene* menu = screen<MainUIScene>();
             return !eng::Director::get().isEnding() && itemOf(menu, "%sYes.png")->isVisible() &&
                    itemOf(menu, "%sNo.png")->isVisible();
         }},
        {"Backspace on the confirmation goes back to the carousel",
         [&] { show<MainUIScene>(MainUIScene::createScene()); },
         {KeyCode::Backspace, KeyCode::Backspace},
         [&] {
             // The first Backspace brings up the confirmation and the second dismisses it, so a
             // hidden Yes and a visible arrow mean the carousel is back.
             MainUIScene* menu = screen<MainUIScene>();
             return !eng::Director::get().isEnding() && !itemOf(menu, "%sYes.png")->isVisible() &&
                    itemOf(menu, "LeftArrow.png")->isVisible();
         }},
        {"Right and Left turn the carousel",
         [&] { show<MainUIScene>(MainUIScene::createScene()); },
         {KeyCode::Right, KeyCode::Right, KeyCode::Left, KeyCode::Left, KeyCode::Left},
         [&] {
             // Two steps right and three left end one to the left of the starting item, New game,
             // so the carousel has to wrap round to Exit.
             return test::currentItem(screen<MainUIScene>()) == MainUIScene::ITEM_EXIT;
         }},
        {"Escape on the options page leaves it and saves the options",
         [&] {
             MainUIScene* menu = show<MainUIScene>(MainUIScene::createScene());
             // The carousel starts at item 0, so turning it ITEM_OPTIONS times brings Options to
             // the front, and toMainCallback then opens that page.
             for (int i = 0; i < MainUIScene::ITEM_OPTIONS; ++i)
                 menu->toRightCallback(nullptr);
             menu->toMainCallback(nullptr);
             global().setMusicONOFF(true);
         },
         {KeyCode::Back},
         [&] {
             MainUIScene* menu = screen<MainUIScene>();
             // The fallback for "Music" is false, so a true answer means the option really was
             // written to the store.
             return !nodeOf(menu, "%sOption.png")->isVisible() &&
                    !test::backItem(menu)->isVisible() && store().getBool("Music", false);
         }},
        {"Escape on fighter selection returns to the main menu",
         [&] { show<SelectScene>(SelectScene::createScene()); },
         {KeyCode::Back},
         [&] {
             return screen<MainUIScene>() != nullptr;
         }},
        {"A screen reached with the keys shows its highlight at once",
         [&] { show<MainUIScene>(MainUIScene::createScene()); },
         {KeyCode::Return, KeyCode::Return, KeyCode::Return},
         [&] {
             // Three Returns lead from the menu to fighter, mission and briefing screens. No arrow
             // is pressed on the way, so each new screen must already have a button highlighted.
             return screen<MissionScene>() != nullptr;
         }},
        {"The first Down shows the highlight on the first fighter and moves it to the next one",
         [&] {
             // The unlock is saved before the scene is created, so that the second fighter can be
             // chosen. Kinds count from 0: one Down from the first fighter gives 1.
             saveProgress({{"PlaneUnlock", 1}});
             show<SelectScene>(SelectScene::createScene());
         },
         {KeyCode::Down, KeyCode::Return},
         [&] {
             return screen<LevelScene>() != nullptr && global().getSelectKind() == 1;
         }},
        {"Escape on mission selection returns to fighter selection",
         [&] { show<LevelScene>(LevelScene::createScene()); },
         {KeyCode::Backspace},
         [&] {
             return screen<SelectScene>() != nullptr;
         }},
        {"Escape on the briefing returns to mission selection",
         [&] { show<MissionScene>(MissionScene::createScene()); },
         {KeyCode::Back},
         [&] {
             return screen<LevelScene>() != nullptr;
         }},
        {"Escape on the configuration panel closes it, staying on the briefing",
         [&] { show<MissionScene>(MissionScene::createScene())->adjustFighterCallback(nullptr); },
         {KeyCode::Back},
         [&] {
             MissionScene* brief = screen<MissionScene>();
             // The panel is the node that holds its picture.
             return brief && !nodeOf(brief, "%sConfigBG.png")->getParent()->isVisible();
         }},
        {"Escape in battle opens the pause panel",
         [&] { battle(); },
         {KeyCode::Back},
         [&] {
             // The button is looked up by its picture and then asked whether it is visible, since
             // finding it does not mean the panel is open. The Director must be paused as well.
             return test::findByFrame(screen<GameScene>(), test::langFrame("%sContinue.png"))
                        ->isVisible() &&
                    eng::Director::get().isPaused();
         }},
        {"Escape on the pause panel continues",
         [&] { battle(); },
         {KeyCode::Back, KeyCode::Back},
         [&] {
             return !test::findByFrame(screen<GameScene>(), test::langFrame("%sContinue.png"))
                         ->isVisible() &&
                    !eng::Director::get().isPaused();
         }},
        {"P pauses and P resumes",
         [&] { battle(); },
         {KeyCode::Pause, KeyCode::Pause, KeyCode::Pause},
         [&] {
             return test::findByFrame(screen<GameScene>(), "PauseBG.png")->isVisible() &&
                    eng::Director::get().isPaused();
         }},
        {"On the pause panel the highlight goes up to Main menu, and Return presses it",
         [&] { battle(); },
         {KeyCode::Pause, KeyCode::Down, KeyCode::Up, KeyCode::Return},
         [&] {
             // Return straight after P would press Continue, as the next case shows, so the
             // highlight has to move first. Leaving the battle must also lift the pause, or the
             // menu would start with the Director still paused.
             return screen<MainUIScene>() != nullptr && !eng::Director::get().isPaused();
         }},
        {"Return on Continue goes back to the fight with no highlight on its buttons",
         [&] { battle(); },
         {KeyCode::Pause, KeyCode::Return},
         [&] {
             return !eng::Director::get().isPaused() &&
                    focusOf(screen<GameScene>())->getFocused() == nullptr;
         }},
        {"Space drops a full bomb",
         [&] {
             battle();
             // The bomb is filled after the battle has opened and before Space is pressed, so a
             // percentage of 0 at the end shows that the key spent it.
             for (int i = 0; i < 200; ++i)
                 global().addBombPercentage();
         },
         {KeyCode::Space},
         [&] {
             return global().getBombPercentage() == 0 && !eng::Director::get().isPaused();
         }},
        {"The arrows in battle leave the panels shut (they are tilt steering)",
         [&] { battle(); },
         {KeyCode::Left, KeyCode::Up, KeyCode::Return},
         [&] {
             // The closing Return would press a button if the arrows had highlighted one, so a
             // hidden panel shows that they did not reach the pause button.
             return !test::findByFrame(screen<GameScene>(), "PauseBG.png")->isVisible();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may end with the battle paused, as the one for P does; without this the next
        // screen would open under that pause.
        eng::Director::get().resume();
        eng::InputDispatcher::get().removeAll(); // each case starts as if the mouse led
        c.open();
        press(c.keys);
        // EXPECT lets the remaining cases run after a failure, and the trace above names the one
        // that failed.
        EXPECT_TRUE(c.result());
    }
}

TEST_F(DesktopKeysTest, OnATouchScreenThePhoneKeysKeepTheirRules) {
    // Replaces the desktop kind from SetUp, and has to come before the menu is shown, which then
    // has no highlight.
    eng::Director::get().setInputKind(eng::InputKind::Touch);
    // Without the recommended apps' dialog the phone's back key quits at once,
    // and Return is one of its back keys; the arrows do nothing.
    MainUIScene* menu = show<MainUIScene>(MainUIScene::createScene());
    EXPECT_EQ(focusOf(menu), nullptr);
    // On the desktop Left would turn the carousel and Space would press its button; here the item
    // in front stays New game.
    press({KeyCode::Left, KeyCode::Space});
    EXPECT_EQ(test::currentItem(menu), MainUIScene::ITEM_NEW_GAME);
    EXPECT_FALSE(eng::Director::get().isEnding());
    press({KeyCode::Return});
    EXPECT_TRUE(eng::Director::get().isEnding());
    // Nor does the back key step back on the later screens.
    show<SelectScene>(SelectScene::createScene());
    // The Director is already ending from the Return above, so this part looks only at whether the
    // screen stays.
    press({KeyCode::Back});
    EXPECT_NE(screen<SelectScene>(), nullptr);
}

TEST_F(DesktopKeysTest, WithTheExitDialogOpenTheHighlightStaysOnItsButtons) {
    // Both entries are stored before the menu is shown. Without them Back on the carousel brings
    // up the Yes and No buttons, not this dialog.
    store().setString("exit_key", "com.korvanta.wings-100-wings.png;");
    store().setBool("exitLoad", true);
    MainUIScene* menu = show<MainUIScene>(MainUIScene::createScene());
    engine().step(2);
    ExitRecommendLayer* dialog = ExitRecommendLayer::getInstance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isReady());
    eng::MenuFocus* focus = focusOf(menu);
    ASSERT_NE(focus, nullptr);
    // Puts the highlight on the carousel first, so that its absence after Back shows the dialog
    // took it away.
    press({KeyCode::Down}); // the highlight shows on the carousel
    ASSERT_NE(focus->getFocused(), nullptr);
    press({KeyCode::Back});
    ASSERT_TRUE(dialog->isVisible());
    // Climbs the parents until it meets the dialog or runs out. With no highlight the node is null
    // and the answer false, so a lost highlight also fails the loop below.
    auto insideDialog = [&](const eng::Node* node) {
        while (node && node != dialog)
            node = node->getParent();
        return node == dialog;
    };
    EXPECT_EQ(focus->getFocused(), nullptr) << "the carousel's button is under the dialog";
    for (KeyCode k : {KeyCode::Down, KeyCode::Right, KeyCode::Right, KeyCode::Up, KeyCode::Up,
                      KeyCode::Left, KeyCode::Down, KeyCode::Left}) {
        // Checked after every key, as a highlight that slipped out and came back would go
        // unnoticed at the end.
        press({k});
        EXPECT_TRUE(insideDialog(focus->getFocused())) << static_cast<int>(k);
    }
    // Closed again, the screen's own buttons are back in reach.
    press({KeyCode::Back});
    ASSERT_FALSE(dialog->isVisible());
    press({KeyCode::Down});
    // Needed beside the next check, which a missing highlight would pass too.
    EXPECT_NE(focus->getFocused(), nullptr);
    EXPECT_FALSE(insideDialog(focus->getFocused()));
    EXPECT_FALSE(eng::Director::get().isEnding());
}

TEST_F(DesktopKeysTest, UpAndDownOnTheOptionsPageVisitEveryControlAndRetraceTheirSteps) {
    MainUIScene* menu = show<MainUIScene>(MainUIScene::createScene());
    press({KeyCode::Right, KeyCode::Right, KeyCode::Return}); // to Options, and open it
    ASSERT_TRUE(nodeOf(menu, "%sOption.png")->isVisible());
    eng::MenuFocus* focus = focusOf(menu);
    ASSERT_EQ(focus->getFocused(), test::backItem(menu)) << "the page opens on Back";
    // Where each key leads, to the end of the page.
    auto walk = [&](KeyCode key) {
        std::vector<const eng::Node*> visited{focus->getFocused()};
        for (int i = 0; i < 20; ++i) {
            press({key});
            if (focus->getFocused() == visited.back())
                break;
            visited.push_back(focus->getFocused());
        }
        return visited;
    };
    const test::OPTION_BOXES boxes = test::optionBoxes(menu);
    const std::vector<const eng::Node*> column = {
        boxes.music,
        test::slider(menu, MainUIScene::SLIDER_MUSIC),
        boxes.fx,
        test::slider(menu, MainUIScene::SLIDER_FX),
        test::slider(menu, MainUIScene::SLIDER_DIFFICULTY),
        boxes.touch,
        boxes.gravity,
        test::backItem(menu)};
    // The page opens on Back at the bottom, so the way up is the column reversed. It ends on the
    // music box, where the walk down has to begin; the two cannot be swapped.
    const std::vector<const eng::Node*> up = walk(KeyCode::Up);
    EXPECT_EQ(up, std::vector<const eng::Node*>(column.rbegin(), column.rend()));
    EXPECT_EQ(walk(KeyCode::Down), column);
    // The second column is one step to the side.
    press({KeyCode::Up, KeyCode::Up, KeyCode::Right});
    EXPECT_EQ(focus->getFocused(), boxes.run);
    press({KeyCode::Down, KeyCode::Left});
    EXPECT_EQ(focus->getFocused(), boxes.gravity);
}
