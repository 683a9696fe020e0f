// The battle brings helicopters and ground units from the scripts: each on
// the frame its record comes due, with the record it was scripted with, at
// its z-order in the battle layer.

#include "battle_fixture.h"

#include "enemies/CArmySprite.h"
#include "enemies/CHelicopterSprite.h"

#include <vector>

namespace {

// Both helicopter kinds count here. The test uses this to total the expected helicopters and to
// decide, frame by frame, whether a due fly record should have put a helicopter on the layer.
bool isHelicopter(const FLY_DATA& fly) {
    return fly.nKind == ENEMY_HELI_GUNSHIP || fly.nKind == ENEMY_HELI_ROCKET;
}

TEST_F(BattleTest, HelicoptersAndGroundUnitsComeFromTheScriptsWhenDue) {
    std::vector<FLY_DATA> fly;
    std::vector<LAND_DATA> land;
    startBattleWithScripts(1, fly, land);
    size_t helicopterRecords = 0;
    for (const FLY_DATA& f : fly)
        helicopterRecords += isHelicopter(f) ? 1 : 0;
    ASSERT_GT(helicopterRecords, 0u);
    ASSERT_EQ(land.size(), 16u);

    // nextFly and nextLand index the first record not yet due in their lists. One index step per
    // frame means that at most one record per list is expected in a frame.
    size_t nextFly = 0, nextLand = 0, helicopters = 0, units = 0;
    // The cap of 60 * 121 = 7260 steps ends the loop even if the layer stays in the waves state.
    for (int frame = 0; frame < 60 * 121 && m_layer->getState() == GameScene::LEVEL_STATE_WAVES;
         ++frame) {
        step(1);
        const float t = m_layer->getLevelTime();
        // The sky was swept after the last frame: whatever is here is new.
        const std::vector<eng::Node*> helis = childrenTagged(TAG_HELICOPTER);
        const std::vector<eng::Node*> armies = childrenTagged(TAG_ARMY);
        // The comparison is strict: a record is not due at exactly its own time, but on the first
        // frame past it.
        const FLY_DATA* dueFly =
            nextFly < fly.size() && t > fly[nextFly].fTime ? &fly[nextFly] : nullptr;
        const LAND_DATA* dueLand =
            nextLand < land.size() && t > land[nextLand].fTime ? &land[nextLand] : nullptr;

        // A due record of another kind expects zero helicopters. The assertion also guards the
        // front() call below.
        ASSERT_EQ(helis.size(), dueFly && isHelicopter(*dueFly) ? 1u : 0u) << "at " << t << " s";
        if (!helis.empty()) {
            auto* heli = static_cast<CHelicopterSprite*>(helis.front());
            EXPECT_EQ(heli->getFlyData(), *dueFly);
            EXPECT_EQ(heli->getEnemyData().nKind, dueFly->nKind);
            EXPECT_EQ(heli->getLocalZOrder(), 31);
            EXPECT_EQ(heli->getState(), CHelicopterSprite::HELI_STATE_AIM);
            ASSERT_TRUE(heli->getShadow());
            heli->getShadow()->removeFromParent(true);
            ++helicopters;
        }
        ASSERT_EQ(armies.size(), dueLand ? 1u : 0u) << "at " << t << " s";
        if (!armies.empty()) {
            auto* unit = static_cast<CArmySprite*>(armies.front());
            EXPECT_EQ(unit->getLandData(), *dueLand);
            EXPECT_EQ(unit->getArmyData().nKind, dueLand->nKind);
            EXPECT_EQ(unit->getLocalZOrder(), 11);
            EXPECT_EQ(unit->getPosition(), dueLand->startPos);
            ++units;
        }
        // The index moves on for other kinds too, or the list would stall at its first record that
        // is no helicopter.
        nextFly += dueFly ? 1 : 0;
        nextLand += dueLand ? 1 : 0;
        sweepEnemies();
    }
    EXPECT_EQ(nextLand, land.size());
    EXPECT_EQ(helicopters, helicopterRecords);
    EXPECT_EQ(units, land.size());
}

} // namespace
