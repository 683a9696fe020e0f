// The table of enemy classes as the battle layer fills it: every class that
// can be hit answers every caller (hits, the pilot, the state hash), and
// every class the battle spawns comes from its row with its own tag.

#include "combat_stage.h"

#include "combat/TargetTable.h"

namespace {

using TargetTableTest = test::CombatStage;

TEST_F(TargetTableTest, EveryRowServesTheHitsThePilotTheHashAndTheSpawner) {
    const TARGET_TABLE& table = TARGET_TABLE::get();
    struct Row {
        const char* name;
        const TARGET_CALLS* row;
        int tag; // what its factory makes; 0: it has none
    };
    std::vector<Row> rows = {{"aircraft", table.forTag(TAG_ENEMY_PLANE), TAG_ENEMY_PLANE},
                             {"ground unit", table.forTag(TAG_ARMY), TAG_ARMY},
                             {"helicopter", table.forTag(TAG_HELICOPTER), TAG_HELICOPTER},
                             {"drone", table.forTag(TAG_DRONE), 0}};
    for (int kind = BOSS_02; kind <= BOSS_07; ++kind)
        rows.push_back({"machine boss", table.forBoss(kind), TAG_BOSS});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.row);
        EXPECT_TRUE(r.row->isCheck && r.row->getCurBoundbox && r.row->underAttack);
        EXPECT_TRUE(r.row->getHP && r.row->inPlay);
        EXPECT_GT(r.row->nZOrder, 0);
        FLY_DATA fly;
        fly.nKind = r.tag == TAG_HELICOPTER ? ENEMY_HELI_GUNSHIP : ENEMY_PLANE_01;
        fly.startPos = {240, 900};
        LAND_DATA land;
        land.startPos = {240, 900};
        eng::Node* made = r.row->createBoss      ? r.row->createBoss()
                          : r.row->createFlying  ? r.row->createFlying(fly, 0)
                          : r.row->createLanding ? r.row->createLanding(land)
                                                 : nullptr;
        if (r.tag == 0) {
            EXPECT_FALSE(made) << "drones come with their carrier only";
            continue;
        }
        ASSERT_TRUE(made);
        keep.emplace_back(made);
        EXPECT_EQ(made->getTag(), r.tag);
    }
    // The commando wave is spawned through its row but is no target: shots,
    // the pilot and the hash pass it by.
    const TARGET_CALLS* commandos = table.forBoss(BOSS_01);
    ASSERT_TRUE(commandos && commandos->createBoss);
    EXPECT_FALSE(commandos->known());
    eng::Node* wave = commandos->createBoss();
    ASSERT_TRUE(wave);
    keep.emplace_back(wave);
    EXPECT_EQ(wave->getTag(), TAG_BOSS);
    EXPECT_EQ(table.forChild(TAG_BOSS, 1), nullptr);
    EXPECT_EQ(table.forBoss(BOSS_ENDLESS), nullptr);
}

} // namespace
