// How launching and leaving a battle reach the menus, and when the command
// line skips them.

#include "frontend_fixture.h"

#include "app/GameApp.h"
#include "app/Options.h"
#include "battle/GameScene.h"
#include "battle/battle_nodes.h"
#include "frontend/MainUIScene.h"
#include "frontend/MissionScene.h"

#include <cstdio>

// Checks which scene is on screen after the app starts and after a battle is left. The outcome is
// steered by the Launch record, or by shared state set beforehand: fighter, level index, the clear
// flag and the demo flag on the battle. The last test follows a demo with its own store back to
// the menu, where the player's store takes over again.
TEST_F(FrontendTest, LaunchOpensTheMainMenuUnlessABattleIsNamed) {
    {
        eng::HeadlessPlatform platform(2);
        GameApp app;
        ASSERT_EQ(platform.run(app), 0);
        EXPECT_NE(screen<MainUIScene>(), nullptr);
    }
    {
        eng::HeadlessPlatform platform(2);
        // The first Launch field is the mission counted from 1, which is why nLevel reads 6 below.
        GameApp app(GameApp::Launch{6, 1});
        ASSERT_EQ(platform.run(app), 0);
        GameScene* battle = screen<GameScene>();
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(global().getCurLevelData().nLevel, 6);
        EXPECT_TRUE(test::showsMap(battle, 2)) << "mission 6 flies over the second map";
    }
}

TEST_F(FrontendTest, CommandLineNamesTheBattleWithMissionOrFighter) {
    struct Case {
        std::vector<std::string> args;
        // Expected bBattle. A mission or a fighter alone is enough to set it; a seed is not.
        bool battle;
    } cases[] = {
        {{}, false},
        {{"--seed", "4"}, false},
        {{"--mission", "3"}, true},
        {{"--fighter", "2"}, true},
        {{"--autoplay"}, false}, // autoplay itself goes to the battle
    };
    for (const Case& c : cases) {
        const OptionsResult parsed = parseOptions(c.args);
        ASSERT_TRUE(parsed.bOk);
        EXPECT_EQ(parsed.options.bBattle, c.battle) << testing::PrintToString(c.args);
    }
}

TEST_F(FrontendTest, LeavingABattleGoesToTheMenuOrToTheNextBriefing) {
    struct Case {
        int level;
        bool cleared;
        // Clearing mission 3 leads to the briefing of 4, but clearing 7 does not lead on to 8. A
        // mission not cleared and a cleared demo both end at the menu.
        int briefed; // mission of the briefing shown next; 0: the main menu
        bool demo = false;
    } cases[] = {{3, true, 4}, {1, false, 0}, {7, true, 0}, {3, true, 0, true}};
    for (const Case& c : cases) {
        global().reloadFromStore();
        global().setSelectedPlayerID(0);
        // The level ID counts from 0 and nLevel from 1, so mission 3 has ID 2.
        global().setLevelID(static_cast<unsigned>(c.level - 1));
        GameScene* battle = show<GameScene>(GameScene::createScene());
        ASSERT_NE(battle, nullptr);
        battle->setDemoFlight(c.demo);
        global().setLevelClear(c.cleared);
        // Read before the battle is left, so that an unlock made on the way out would show as a
        // difference.
        const int unlocked = global().getCurUnlockLevel();
        battle->backMainCallback(nullptr);
        engine().step(1);
        if (c.briefed) {
            EXPECT_NE(screen<MissionScene>(), nullptr) << c.level;
            EXPECT_EQ(global().getCurLevelData().nLevel, c.briefed);
        } else {
            EXPECT_NE(screen<MainUIScene>(), nullptr) << c.level;
        }
        // The pilot's clear of an autoplay demo unlocks nothing for the player.
        if (c.demo) {
            EXPECT_EQ(global().getCurUnlockLevel(), unlocked);
        }
    }
}

TEST_F(FrontendTest, DemoLeftForTheMenuGoesOnWithThePlayersOwnStore) {
    const std::string path = testing::TempDir() + "demo_left_player_store.json";
    std::remove(path.c_str());
    {
        // Lives in its own block, so it is gone before the app opens the same file.
        eng::Settings player(path);
        player.setBool("isExisted", true);
        player.setInt("Level01Score", 1234);
        player.setInt("PlayerPoint", 7);
        ASSERT_TRUE(player.flush());
    }
    eng::HeadlessPlatform platform(2);
    GameApp app(GameApp::Launch{1, 0, true, path});
    ASSERT_EQ(platform.run(app), 0);
    GameScene* battle = screen<GameScene>();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(global().getScoreByLevel(1), 0) << "the demo plays on a store of its own";

    // The pilot clears the mission with a score above the player's best; Back
    // on the result panel books it, into the demo's store only.
    global().addScore(50000);
    global().setLevelClear(true);
    battle->scoreCurLevel();
    ASSERT_EQ(battle->getState(), GameScene::LEVEL_STATE_RESULT);
    tap(itemOf(battle, "%sTouchBack.png"));
    ASSERT_NE(screen<MainUIScene>(), nullptr)
        << "a demo leaves for the menu, not the next briefing";
    EXPECT_EQ(store().path(), path);
    // The file's 1234 is back in memory, and the 50000 won by the demo has not replaced it as the
    // best score.
    EXPECT_EQ(global().getScoreByLevel(1), 1234);
    EXPECT_EQ(global().getTotalScore(), 1234);
    EXPECT_EQ(global().getCurPoint(), 7);

    // What the player changes from here on reaches the file.
    global().setMusicVolume(0.25f);
    global().setOption();
    // A second Settings object reads the file itself, so these checks prove that setOption wrote
    // to disk and kept the older keys.
    const eng::Settings saved(path);
    EXPECT_FLOAT_EQ(saved.getFloat("MusicValue"), 0.25f);
    EXPECT_EQ(saved.getInt("Level01Score"), 1234);
    EXPECT_EQ(saved.getInt("PlayerPoint"), 7);
    std::remove(path.c_str());
}
