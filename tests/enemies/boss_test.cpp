// The first boss: the warning, the commando wave in its three columns and
// the mission clear whether or not a commando is shot down.

#include "combat/combat_stage.h"
#include "enemies/CBoss.h"

#include <vector>

namespace {

using BossTest = test::CombatStage;

TEST_F(BossTest, CommandoWaveComesAfterTheWarningAndClearsTheMission) {
    engine.audio().clear();
    CBoss* boss = CBoss::createBoss(BOSS_01);
    ASSERT_TRUE(boss);
    keep.emplace_back(boss);
    EXPECT_EQ(boss->getTag(), TAG_BOSS);
    EXPECT_EQ(engine.audio().count("playEffect", "sounds/Warning.ogg"), 1u);
    EXPECT_EQ(engine.audio().count("stopMusic"), 0u) << "the level music goes on";
    layer->addChild(boss, 34);

    // Launch times (battle frames after the boss joined) and start points.
    std::vector<int> launchFrames;
    std::vector<float> columns;
    int clearFrame = -1;
    for (int frame = 1; frame <= 60 * 40 && clearFrame < 0; ++frame) {
        engine.step(1);
        for (eng::Node* child : childrenTagged(TAG_ENEMY_PLANE)) {
            auto* commando = static_cast<CEnemySprite*>(child);
            if (commando->getUserData() != 0)
                continue;
            commando->setUserData(1);
            launchFrames.push_back(frame);
            columns.push_back(commando->getFlyData().startPos.x);
            EXPECT_EQ(commando->getFlyData().nAttitude, ATTITUDE_DIVE);
            EXPECT_FLOAT_EQ(commando->getFlyData().startPos.y, CBoss::COMMANDO_Y);
            EXPECT_EQ(commando->getWeapon(), WEAPON_FAN_VOLLEY);
            EXPECT_EQ(commando->getLocalZOrder(), 31);
            EXPECT_LE(commando->getFlyData().nKind, ENEMY_PLANE_04);
        }
        EXPECT_FALSE(boss->isCheck());
        EXPECT_EQ(boss->getCurBoundbox().size.width, 0.0f);
        if (global().isLevelClear())
            clearFrame = frame;
    }
    ASSERT_EQ(launchFrames.size(), static_cast<size_t>(CBoss::COMMANDO_COUNT));
    // The first after 3 s of warning and 1 s of wave, then one a second.
    EXPECT_NEAR(launchFrames.front(), 4 * 60, 2);
    EXPECT_NEAR(launchFrames.back(), 26 * 60, 24);
    for (size_t i = 1; i < launchFrames.size(); ++i)
        EXPECT_NEAR(launchFrames[i] - launchFrames[i - 1], 61, 1);
    for (size_t i = 0; i < columns.size(); ++i)
        EXPECT_FLOAT_EQ(columns[i], (std::vector<float>{240, 100, 380})[i % 3]) << i;
    // Clear 5 s after the last, though nobody fired a shot.
    EXPECT_NEAR(clearFrame - launchFrames.back(), 5 * 60, 2);
    EXPECT_EQ(boss->getState(), CBoss::BOSS_STATE_DONE);
    int counted = 0;
    for (int kind = 0; kind < 4; ++kind)
        counted += global().getAirScoreByIndex(kind);
    EXPECT_EQ(counted, CBoss::COMMANDO_COUNT);
}

TEST_F(BossTest, FirstBossIgnoresPlayerShots) {
    CBoss* boss = CBoss::createBoss(BOSS_01);
    ASSERT_TRUE(boss);
    keep.emplace_back(boss);
    layer->addChild(boss, 34);
    boss->setPosition(240, 400);
    CBullet* bullet =
        addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 50), BULLET_01, {240, 400});
    ASSERT_TRUE(bullet);
    engine.step(3);
    EXPECT_EQ(bullet->getState(), CBullet::BULLET_STATE_FLYING) << "projectiles pass through";
    EXPECT_EQ(boss->getState(), CBoss::BOSS_STATE_WARNING);
}

} // namespace
