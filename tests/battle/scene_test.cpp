// The battle screen's set-up, its heads-up display and the scrolling map and clouds.

#include "battle_fixture.h"
#include "common/CommonUtil.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

TEST_F(BattleTest, SetUpStartsTheWavesWithTheHudAndTheFighter) {
    startBattle(1);
    ASSERT_NE(m_layer, nullptr);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_WAVES);
    ASSERT_NE(m_layer->getPlayer(), nullptr);
    EXPECT_EQ(m_layer->getPlayer()->getTag(), TAG_PLAYER);
    EXPECT_EQ(m_layer->getPlayer()->getLocalZOrder(), 42);
    // The lives label was made before the fighter took its life.
    EXPECT_EQ(lifeLabel()->getString(), "3");
    EXPECT_EQ(global().getLife(), 2);
    EXPECT_FALSE(node("MainBG.png")->isVisible());
    EXPECT_FALSE(node("PauseBG.png")->isVisible());
    EXPECT_EQ(lowClouds().size(), 32u);
    EXPECT_EQ(engine().audio().count("playMusic", "sounds/Level01.ogg"), 1u);

    global().addScore(1234);
    global().addRocket(7);
    step(1, true);
    EXPECT_EQ(lifeLabel()->getString(), "2");
    EXPECT_EQ(scoreLabel()->getString(), "0001234");
    EXPECT_EQ(rocketLabel()->getString(), "07");
    EXPECT_FLOAT_EQ(barOn("GameBG.png")->getPercentage(), 100.0f);
}

TEST_F(BattleTest, ABattleAsksForARatingOnlyWhenThePromptIsDue) {
    auto commentsSent = [&] {
        size_t n = 0;
        for (const std::string& m : engine().messages().messages())
            n += m == eng::Bridge::encode("showComment") ? 1 : 0;
        return n;
    };
    // The first look at the clock only starts the wait.
    startBattle(1);
    EXPECT_EQ(commentsSent(), 0u);
    // Last prompt an hour ago: the next battle asks, the one after does not.
    global().reloadFromStore();
    const uint32_t hourAgo = CommonUtil::getCurrentTime() - 3600u * 1000u;
    ASSERT_FALSE(global().isComment(hourAgo));
    startBattle(1);
    EXPECT_EQ(commentsSent(), 1u);
    startBattle(1);
    EXPECT_EQ(commentsSent(), 1u);
}

TEST_F(BattleTest, MapTilesAlternateEndlessly) {
    startBattle(1);
    const float h = 800;
    const eng::Sprite* lower = mapTiles().front();
    int swaps = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        step(1, true);
        const std::vector<eng::Sprite*> tiles = mapTiles();
        ASSERT_EQ(tiles.size(), 2u);
        EXPECT_NEAR(tiles[1]->getPositionY() - tiles[0]->getPositionY(), h, 0.01f);
        EXPECT_GE(tiles[0]->getPositionY(), -h / 2 - 110.0f / 60);
        if (tiles[0] != lower)
            ++swaps;
        lower = tiles[0];
    }
    // A tile leaves after 800 points more than its start at 400, at 110
    // points a second: after about 7.3 s and 14.5 s.
    EXPECT_EQ(swaps, 2);
}

TEST_F(BattleTest, CloudsRecycleOneHighCloudAtATime) {
    startBattle(1);
    // A cloud on its way moves every frame; a waiting high cloud stands still.
    const std::vector<eng::Sprite*> high = highClouds();
    ASSERT_FALSE(high.empty()) << "the cloud atlas has no Cloud_01.png";
    const std::vector<eng::Sprite*> low = lowClouds();
    std::set<size_t> leaders;
    int lowRecycled = 0;
    std::vector<eng::Vec2> highAt;
    for (const eng::Sprite* c : high)
        highAt.push_back(c->getPosition());
    std::vector<float> lowY;
    for (const eng::Sprite* c : low)
        lowY.push_back(c->getPositionY());
    for (int frame = 0; frame < 60 * 30; ++frame) {
        step(1, true);
        int active = 0;
        for (size_t i = 0; i < high.size(); ++i) {
            if (high[i]->getPosition() != highAt[i]) {
                ++active;
                leaders.insert(i);
            }
            highAt[i] = high[i]->getPosition();
        }
        ASSERT_EQ(active, 1);
        for (size_t i = 0; i < low.size(); ++i) {
            const float y = low[i]->getPositionY();
            ASSERT_NE(y, lowY[i]) << "low cloud " << i << " stands still";
            if (y > lowY[i]) {
                ++lowRecycled;
                EXPECT_GE(y, 800.0f) << "a recycled low cloud comes back above the screen";
            }
            lowY[i] = y;
        }
    }
    // A high cloud at 300 to 600 points a second crosses in under 4 s.
    EXPECT_GE(leaders.size(), std::min<size_t>(high.size(), 5));
    EXPECT_GT(lowRecycled, 0);
}

TEST_F(BattleTest, EachCloudFamilyKeepsItsDepthOpacityAndSizeThroughItsRecycling) {
    startBattle(1);
    // One high cloud for each picture "Cloud_01.png", "Cloud_02.png", ... up
    // to the first missing.
    size_t pictures = 0;
    char name[32];
    while (std::snprintf(name, sizeof name, "Cloud_%02zu.png", pictures + 1) > 0 &&
           eng::SpriteFrameCache::get().hasFrame(name))
        ++pictures;
    struct Case {
        const char* name;
        bool high;
        size_t count;
        int z;
        uint8_t opacity;
        float minScale, maxScale;
    } const cases[] = {
        // Over everything, but the battle shows through.
        {"high", true, pictures, test::BATTLE_Z_HIGH_CLOUD, 170, 1.5f, 3.0f},
        {"low", false, 32, test::BATTLE_Z_LOW_CLOUD, 255, 0.25f, 0.5f},
    };
    ASSERT_GE(cases[0].count, 4u) << "the cloud atlas lacks pictures";
    // At set-up, then after a minute of recycling at both families' speeds.
    for (int minute = 0; minute < 2; ++minute) {
        for (const Case& c : cases) {
            const std::vector<eng::Sprite*> family = test::clouds(m_layer, c.high);
            EXPECT_EQ(family.size(), c.count) << c.name;
            for (const eng::Sprite* cloud : family) {
                EXPECT_EQ(cloud->getLocalZOrder(), c.z) << c.name;
                EXPECT_EQ(cloud->getOpacity(), c.opacity) << c.name << " minute " << minute;
                EXPECT_GE(cloud->getScaleX(), c.minScale) << c.name;
                EXPECT_LE(cloud->getScaleX(), c.maxScale) << c.name;
                EXPECT_EQ(std::fmod(cloud->getRotation(), 90.0f), 0.0f) << c.name;
            }
        }
        step(60 * 60, true);
    }
}

TEST_F(BattleTest, MapPictureFollowsTheMissionNumber) {
    // Missions 4 and 5 use pictures 4 and 1; the endless mission one of the four.
    for (int level : {4, 5, 8}) {
        global().reloadFromStore();
        startBattle(level);
        const std::vector<eng::Sprite*> tiles = mapTiles();
        ASSERT_EQ(tiles.size(), 2u);
        EXPECT_EQ(tiles[0]->getSpriteFrame(), tiles[1]->getSpriteFrame());
        if (level != 8) {
            const char* name = level == 4 ? "LevelMap04.png" : "LevelMap01.png";
            EXPECT_EQ(tiles[0]->getSpriteFrame(), eng::SpriteFrameCache::get().getFrame(name))
                << level;
        }
    }
}

TEST_F(BattleTest, ABattleLoadsOnlyTheAtlasesItDrawsFrom) {
    // Mission n flies over map (n - 1) mod 4 + 1 and meets boss n: one level
    // atlas holds both.
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::get();
    for (int level = 1; level <= 7; ++level) {
        global().reloadFromStore();
        startBattle(level);
        engine().step(1); // the previous mission's battle leaves at the end of the frame
        const int map = (level - 1) % 4 + 1;
        for (int atlas = 1; atlas <= 4; ++atlas) {
            char name[32];
            std::snprintf(name, sizeof name, "level/Level%02d.plist", atlas);
            EXPECT_EQ(cache.isAtlasLoaded(name), atlas == map)
                << "mission " << level << " " << name;
        }
        char boss[32];
        std::snprintf(boss, sizeof boss, "Boss%02d_Base.png", level);
        if (level > 1) {
            EXPECT_TRUE(cache.hasFrame(boss)) << boss;
        }
        for (const char* shown : {"Airport.png", "GameBG.png", "MainBG.png", "Bannerbar.png",
                                  "EN_TouchBack.png", "PC_Plane01_0001.png"})
            EXPECT_TRUE(cache.hasFrame(shown)) << "mission " << level << " " << shown;
    }
    // The endless mission may show any map and any boss.
    global().reloadFromStore();
    startBattle(8);
    engine().step(1);
    for (const char* atlas : {"level/Level01.plist", "level/Level02.plist", "level/Level03.plist",
                              "level/Level04.plist"})
        EXPECT_TRUE(cache.isAtlasLoaded(atlas)) << atlas;
}
