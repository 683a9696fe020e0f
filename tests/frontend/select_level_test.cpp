// Fighter and mission selection: locks from the saved unlocks, taps on open
// and locked buttons, and the way back.

#include "frontend_fixture.h"

#include "frontend/LevelScene.h"
#include "frontend/MainUIScene.h"
#include "frontend/MissionScene.h"
#include "frontend/SelectScene.h"

#include <cstdio>

namespace {

// Checks that the fighter and mission screens lock their buttons by the saved unlocks and react to
// taps accordingly. Progress is saved and the fighter selected before a scene is created, then the
// buttons are found by the pattern of their picture names and used by index. A tap on an open
// button records the choice, clicks once and goes to the next screen; a tap on a locked one
// changes nothing and is silent. The lock sprites are turned into a list of flags, so that a whole
// screen is compared in one check.
std::vector<bool> visibility(const std::vector<eng::Sprite*>& locks) {
    std::vector<bool> shown;
    for (const eng::Sprite* lock : locks) {
        EXPECT_NE(lock, nullptr) << "a button without its lock";
        // A null lock has been reported above and counts as not shown, so the list keeps one entry
        // per button and indices still match.
        shown.push_back(lock && lock->isVisible());
    }
    return shown;
}

} // namespace

TEST_F(FrontendTest, FighterSelectionOpensOnlyUnlockedFighters) {
    struct Case {
        // Index of the last open fighter. With 2, fighters 0 to 2 are open and 3 to 5 are locked,
        // so the cases tap on both sides of that border.
        int planeUnlock;
        int tapped;
        bool opens;
    } cases[] = {{0, 0, true}, {0, 1, false}, {0, 5, false},
                 {2, 2, true}, {2, 3, false}, {5, 5, true}};
    for (const Case& c : cases) {
        global().reloadFromStore();
        saveProgress({{"PlaneUnlock", c.planeUnlock}});
        SelectScene* select = show<SelectScene>(SelectScene::createScene());
        ASSERT_NE(select, nullptr);
        ASSERT_EQ(listButtons(select, "%sPlane%02d.png").size(), 6u);
        std::vector<bool> expected;
        for (int i = 0; i < 6; ++i)
            expected.push_back(i > c.planeUnlock);
        EXPECT_EQ(visibility(locksOn(listButtons(select, "%sPlane%02d.png"))), expected)
            << c.planeUnlock;

        // Emptied after the screen is up, so that clicks() counts the sound of the following tap
        // alone.
        engine().audio().clear();
        tap(listButtons(select, "%sPlane%02d.png")[static_cast<size_t>(c.tapped)]);
        if (c.opens) {
            EXPECT_NE(screen<LevelScene>(), nullptr) << c.tapped;
            EXPECT_EQ(global().getSelectKind(), static_cast<PLAYER_KINDS>(c.tapped));
            EXPECT_EQ(clicks(), 1u);
        } else {
            EXPECT_EQ(screen<SelectScene>(), select) << "a locked fighter stays put";
            EXPECT_EQ(global().getSelectKind(), PLAYER_PLANE_01);
            EXPECT_EQ(clicks(), 0u) << "and makes no sound";
        }
    }
}

TEST_F(FrontendTest, EveryFighterButtonShowsItsPreviewForwardAndBack) {
    SelectScene* select = show<SelectScene>(SelectScene::createScene());
    for (size_t i = 0; i < listButtons(select, "%sPlane%02d.png").size(); ++i) {
        eng::MenuItem* button = listButtons(select, "%sPlane%02d.png")[i];
        EXPECT_EQ(button->getUserData(), static_cast<intptr_t>(i));
        // The preview is the one child sprite with a running action.
        eng::Sprite* preview = nullptr;
        for (eng::Node* child : button->getChildren())
            if (child->getNumberOfRunningActions() > 0)
                preview = dynamic_cast<eng::Sprite*>(child);
        ASSERT_NE(preview, nullptr) << i;
        char first[40];
        // The user data counts fighters from 0 and the picture names from 1, so button 0 starts
        // with a PC_Plane01 frame.
        std::snprintf(first, sizeof first, "PC_Plane%02d_0001.png", static_cast<int>(i) + 1);
        engine().step(1);
        EXPECT_TRUE(preview->isFrameDisplayed(eng::SpriteFrameCache::get().getFrame(first))) << i;
    }
    // Locked fighters animate too.
    EXPECT_TRUE(locksOn(listButtons(select, "%sPlane%02d.png"))[5]->isVisible());
}

TEST_F(FrontendTest, APreviewWithFewFramesPlaysThoseForwardAndBack) {
    // A fighter whose atlas has just two frames: 0.15 s each, then back.
    static eng::Texture texture{"preview", 64, 64}; // outlives the frame cache
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::get();
    // Emptying the cache leaves the first fighter with just the two frames added below. The UI
    // atlases are loaded again because the screen is built from their pictures.
    cache.removeAll();
    for (const char* atlas : {"UI/UI.plist", "UI/UI_2.plist"})
        cache.addFramesFromFile(atlas);
    eng::SpriteFrame* a = eng::SpriteFrame::create(&texture, {0, 0, 8, 8}, false, {}, {8, 8});
    eng::SpriteFrame* b = eng::SpriteFrame::create(&texture, {8, 0, 8, 8}, false, {}, {8, 8});
    cache.addFrame("PC_Plane01_0001.png", a);
    cache.addFrame("PC_Plane01_0002.png", b);
    SelectScene* select = show<SelectScene>(SelectScene::createScene());
    eng::Sprite* preview = nullptr;
    for (eng::Node* child : listButtons(select, "%sPlane%02d.png")[0]->getChildren())
        if (child->getNumberOfRunningActions() > 0)
            preview = dynamic_cast<eng::Sprite*>(child);
    ASSERT_NE(preview, nullptr);
    // Frames shown at the middle of each 0.15 s slot (9 frames of 1/60 s).
    std::vector<const eng::SpriteFrame*> seen;
    for (int slot = 0; slot < 6; ++slot) {
        // Read before the step, so the first entry is the frame on show when the screen has just
        // opened.
        seen.push_back(preview->getSpriteFrame());
        engine().step(9);
    }
    // One round is a, b, b, a: the frame at the turning point plays twice, once in each direction.
    // The next round begins with a again, which gives a second pair.
    EXPECT_EQ(seen, (std::vector<const eng::SpriteFrame*>{a, b, b, a, a, b}));
    // The five other fighters have no frames: their buttons still stand.
    EXPECT_EQ(listButtons(select, "%sPlane%02d.png").size(), 6u);
}

TEST_F(FrontendTest, MissionSelectionFollowsTheSelectedFightersUnlocks) {
    // Fighter 0 has reached mission index 3, fighter 1 only the first.
    saveProgress({{"PlaneUnlock", 1}, {"Plane00LevelUnlock", 3}, {"Plane01LevelUnlock", 0}});
    struct Case {
        unsigned fighter;
        // True means locked. An unlock of 3 opens indices 0 to 3 and an unlock of 0 just the
        // first, while index 7, the endless mission, is open in both rows.
        std::vector<bool> locks;
    } cases[] = {
        {0, {false, false, false, false, true, true, true, false}},
        {1, {false, true, true, true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        // Has to come before createScene, since the locks are those of the fighter selected at
        // that time.
        global().setSelectedPlayerID(c.fighter);
        LevelScene* levels = show<LevelScene>(LevelScene::createScene());
        ASSERT_NE(levels, nullptr);
        ASSERT_EQ(listButtons(levels, "%sLevel%02d.png").size(), 8u);
        EXPECT_EQ(visibility(locksOn(listButtons(levels, "%sLevel%02d.png"))), c.locks)
            << c.fighter;
    }
}

TEST_F(FrontendTest, AnOpenMissionOpensItsBriefingAndALockedOneIgnoresTheTap) {
    saveProgress({{"Plane00LevelUnlock", 0}});
    struct Case {
        // The cases take both ends of the locked range, 1 and 6, and the open buttons next to
        // them, 0 and 7.
        int tapped;
        bool opens;
    } cases[] = {{0, true}, {1, false}, {6, false}, {7, true}};
    for (const Case& c : cases) {
        global().setSelectedPlayerID(0);
        LevelScene* levels = show<LevelScene>(LevelScene::createScene());
        // Puts the choice back to the first mission, so that a locked tap can be seen to leave
        // nLevel at 1 whatever the case before it chose.
        global().setLevelID(0);
        engine().audio().clear();
        tap(listButtons(levels, "%sLevel%02d.png")[static_cast<size_t>(c.tapped)]);
        if (c.opens) {
            EXPECT_NE(screen<MissionScene>(), nullptr) << c.tapped;
            EXPECT_EQ(global().getCurLevelData().nLevel, c.tapped + 1);
            EXPECT_EQ(clicks(), 1u);
        } else {
            EXPECT_EQ(screen<LevelScene>(), levels) << c.tapped;
            EXPECT_EQ(global().getCurLevelData().nLevel, 1);
            EXPECT_EQ(clicks(), 0u);
        }
    }
    // Read after the tap on index 7. If choosing a mission also counted as reaching it, the unlock
    // would have moved.
    EXPECT_EQ(global().getCurUnlockLevel(), 0) << "choosing the endless mission unlocks nothing";
}

TEST_F(FrontendTest, BackLeadsFromMissionsToFightersToTheMainMenu) {
    LevelScene* levels = show<LevelScene>(LevelScene::createScene());
    tap(itemOf(levels, "%sBack.png"));
    SelectScene* select = screen<SelectScene>();
    ASSERT_NE(select, nullptr);
    tap(itemOf(select, "%sBack.png"));
    EXPECT_NE(screen<MainUIScene>(), nullptr);
    // One click for each of the two Back taps.
    EXPECT_EQ(clicks(), 2u);
    // The back key has no meaning on these screens.
    show<SelectScene>(SelectScene::createScene());
    engine().key(eng::KeyCode::Back);
    engine().step(1);
    // The screen alone would not reveal a quit, as it could still be up while the director is
    // ending, so both are checked.
    EXPECT_NE(screen<SelectScene>(), nullptr);
    EXPECT_FALSE(eng::Director::get().isEnding());
}
