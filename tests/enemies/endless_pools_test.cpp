// The hit points of every machine boss in the endless mission, pool by pool,
// after 0 to 3 bosses were beaten: each pool is the integer part of
// (beaten x 0.4 + 1) x its endless base, the second boss's excepted.

#include "combat/combat_stage.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"
#include "enemies/CDrone.h"

#include <vector>

namespace {

class EndlessPoolTest : public test::CombatStage {
protected:
    EndlessPoolTest() {
        for (const char* atlas : {"level/Level01.plist", "level/Level02.plist",
                                  "level/Level03.plist", "level/Level04.plist"})
            eng::SpriteFrameCache::get().addFramesFromFile(atlas);
    }

    /// The endless mission with `beaten` bosses already down.
    void startEndless(int beaten) {
        global().reloadFromStore();
        setMission(8);
        for (int i = 0; i < beaten; ++i)
            global().resetEndlessData();
        global().resetRefreshData(false);
    }

    template <class F> void stepUntil(F done) {
        for (int i = 0; i < 60 * 40 && !done(); ++i)
            engine.step(1);
    }

    /// Each pool of `T` as the player meets it: the boss is fought stage by
    /// stage, every pool taken in one blow as soon as it can be hit.
    template <class T> std::vector<int> poolsOf() {
        T* boss = T::createBoss();
        if (!boss)
            return {};
        keep.emplace_back(boss);
        layer->addChild(boss, 34);
        std::vector<int> pools;
        for (int stage = 0; stage < 4; ++stage) {
            stepUntil([&] { return boss->isCheck() || !boss->getParent(); });
            if (!boss->isCheck())
                break;
            pools.push_back(boss->getHP());
            boss->underAttack(boss->getHP());
        }
        stepUntil([&] { return !boss->getParent(); });
        return pools;
    }

    /// The carrier's central gun, then each of its drones.
    std::vector<int> carrierPools() {
        CBossSeven* boss = CBossSeven::createBoss();
        if (!boss)
            return {};
        keep.emplace_back(boss);
        layer->addChild(boss, 34);
        std::vector<int> pools{boss->getHP()};
        for (eng::Node* child : childrenTagged(TAG_DRONE))
            pools.push_back(static_cast<CDrone*>(child)->getHP());
        for (eng::Node* child : childrenTagged(TAG_DRONE))
            child->removeFromParent(true);
        boss->removeFromParent(true);
        return pools;
    }

    /// The pools of machine boss `kind` (2 to 7); escorts and shots are swept off after.
    std::vector<int> poolsOfBoss(int kind) {
        std::vector<int> pools;
        switch (kind) {
        case 2:
            pools = poolsOf<CBossTwo>();
            break;
        case 3:
            pools = poolsOf<CBossThree>();
            break;
        case 4:
            pools = poolsOf<CBossFour>();
            break;
        case 5:
            pools = poolsOf<CBossFive>();
            break;
        case 6:
            pools = poolsOf<CBossSix>();
            break;
        default:
            pools = carrierPools();
            break;
        }
        for (eng::Node* child : layer->getChildren())
            if (child->getTag() == TAG_ENEMY_PLANE || child->getTag() == TAG_ENEMY_BULLET)
                child->removeFromParent(true);
        return pools;
    }
};

TEST_F(EndlessPoolTest, EveryPoolOfEveryMachineBossGrowsWithTheBossesBeaten) {
    struct Case {
        int boss;
        int beaten;
        std::vector<int> pools;
    } const cases[] = {
        // The second boss keeps its 7500 and 7500 whatever was beaten.
        {2, 0, {7500, 7500}},
        {2, 1, {7500, 7500}},
        {2, 3, {7500, 7500}},
        // Bases 8000, 8000, 9000.
        {3, 0, {8000, 8000, 9000}},
        {3, 1, {11200, 11200, 12600}},
        {3, 2, {14400, 14400, 16200}},
        {3, 3, {17600, 17600, 19800}},
        // Bases 10000, 15000.
        {4, 0, {10000, 15000}},
        {4, 1, {14000, 21000}},
        {4, 2, {18000, 27000}},
        {4, 3, {22000, 33000}},
        // Bases 8000, 8000, 9000.
        {5, 0, {8000, 8000, 9000}},
        {5, 1, {11200, 11200, 12600}},
        {5, 2, {14400, 14400, 16200}},
        {5, 3, {17600, 17600, 19800}},
        // Bases 10000, 15000.
        {6, 0, {10000, 15000}},
        {6, 1, {14000, 21000}},
        {6, 2, {18000, 27000}},
        {6, 3, {22000, 33000}},
        // The central gun and the five drones, base 4000 each.
        {7, 0, {4000, 4000, 4000, 4000, 4000, 4000}},
        {7, 1, {5600, 5600, 5600, 5600, 5600, 5600}},
        {7, 2, {7200, 7200, 7200, 7200, 7200, 7200}},
        {7, 3, {8800, 8800, 8800, 8800, 8800, 8800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boss " << c.boss << ", " << c.beaten << " beaten");
        startEndless(c.beaten);
        global().setEndlessBossID(c.boss);
        EXPECT_EQ(poolsOfBoss(c.boss), c.pools);
    }
}

TEST_F(EndlessPoolTest, OutsideTheEndlessMissionThePoolsAreTheirOwn) {
    struct Case {
        int mission;
        std::vector<int> pools;
    } const cases[] = {
        {2, {7500, 7500}},   {3, {8000, 8000, 9000}},
        {4, {15000, 20000}}, {5, {15000, 15000, 9000}},
        {6, {27500, 27500}}, {7, {10000, 11000, 11000, 11000, 11000, 11000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission);
        global().reloadFromStore();
        setMission(c.mission);
        // Bosses beaten in an endless run do not count here.
        global().resetEndlessData();
        global().resetRefreshData(false);
        EXPECT_EQ(poolsOfBoss(c.mission), c.pools);
    }
}

} // namespace
