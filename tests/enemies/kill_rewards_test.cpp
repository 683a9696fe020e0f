// What a kill leaves behind: the two badges with their kinds and places, and
// the 60 % chance of a pickup when the explosion ends.

#include "combat/combat_stage.h"

#include "battle/CAssess.h"
#include "combat/CItemSprite.h"

#include <functional>
#include <vector>

namespace {

class KillRewardTest : public test::CombatStage {
protected:
    /// The badges on the layer now, in the order they were added.
    std::vector<CAssess*> badges() const {
        std::vector<CAssess*> out;
        for (eng::Node* child : layer->getChildren())
            if (auto* badge = dynamic_cast<CAssess*>(child))
                out.push_back(badge);
        return out;
    }

    int pickupsOnLayer() const {
        int n = 0;
        for (eng::Node* child : layer->getChildren())
            n += dynamic_cast<CItemSprite*>(child) ? 1 : 0;
        return n;
    }

    void clearLayer() {
        const std::vector<eng::Node*> children = layer->getChildren();
        for (eng::Node* child : children)
            child->removeFromParent(true);
    }
};

TEST_F(KillRewardTest, TwoBadgesMarkEachKillWhereTheUnitWas) {
    struct Case {
        const char* name;
        std::function<eng::Node*()> kill; // makes the unit, kills it, returns it
        eng::Vec2 low;                    // first badge, kind 0 or 1, from the unit's position
        eng::Vec2 high;                   // second badge, from the unit's position
        int highKind;
    };
    const eng::Vec2 at{240, 400};
    const Case cases[] = {
        // An aircraft shot down marks the lower-left corner of its 84 x 67 box.
        {"aircraft shot down",
         [&] {
             CEnemySprite* e = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, at);
             e->underAttack(1000);
             return static_cast<eng::Node*>(e);
         },
         {-42, -33.5f},
         {-42, 0},
         2},
        // One that rams the fighter marks its centre.
        {"aircraft ramming",
         [&] {
             CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, at);
             player->unscheduleAll();
             CEnemySprite* e = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, at);
             engine.step(1);
             player->removeFromParent();
             return static_cast<eng::Node*>(e);
         },
         {0, 0},
         {0, 33.5f},
         2},
        // A helicopter is 96 points tall, a ground unit 176.
        {"helicopter",
         [&] {
             CHelicopterSprite* h = addHeli(ENEMY_HELI_GUNSHIP, at);
             engine.step(1);
             h->stopAllActions();
             h->setPosition(at);
             h->underAttack(1000);
             return static_cast<eng::Node*>(h);
         },
         {0, 0},
         {0, 48},
         3},
        {"ground unit",
         [&] {
             CArmySprite* a = addArmy(ARMY_UNIT_01, at);
             engine.step(1);
             a->stopAllActions();
             a->setPosition(at);
             a->underAttack(1000);
             return static_cast<eng::Node*>(a);
         },
         {0, 0},
         {0, 88},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLayer();
        c.kill();
        const std::vector<CAssess*> shown = badges();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_TRUE(shown[0]->getAssessData().nKind == 0 || shown[0]->getAssessData().nKind == 1)
            << shown[0]->getAssessData().nKind;
        EXPECT_EQ(shown[1]->getAssessData().nKind, c.highKind);
        const eng::Vec2 low = at + c.low, high = at + c.high;
        for (const auto& [badge, where] : {std::pair{shown[0], low}, std::pair{shown[1], high}}) {
            EXPECT_NEAR(badge->getPositionX(), where.x, 1e-3f);
            EXPECT_NEAR(badge->getPositionY(), where.y, 1e-3f);
            EXPECT_EQ(badge->getLocalZOrder(), 58);
        }
    }
}

TEST_F(KillRewardTest, SixOfTenKillsDropAPickupAndTheLowBadgeIsEvenOdds) {
    CommonUtil::setRandomSeed(20261224);
    constexpr int KILLS = 6000;
    int drops = 0, lowKindZero = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        // Long after the last drop, so the timer never holds one back.
        global().upDateGameTime(10);
        ASSERT_TRUE(global().isDropItem());
        CEnemySprite* e = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 400});
        ASSERT_TRUE(e);
        e->underAttack(1000);
        lowKindZero += badges().front()->getAssessData().nKind == 0 ? 1 : 0;
        for (int i = 0; i < 120 && e->getParent(); ++i)
            engine.step(1);
        ASSERT_EQ(e->getParent(), nullptr);
        const int pickups = pickupsOnLayer();
        ASSERT_LE(pickups, 1);
        drops += pickups;
        EXPECT_EQ(global().isDropItem(), pickups == 0) << "a drop starts the six seconds";
        clearLayer();
        keep.clear();
    }
    // 3600 expected; three standard deviations (38) either side.
    EXPECT_GE(drops, 3486);
    EXPECT_LE(drops, 3714);
    // 3000 expected; three standard deviations (39) either side.
    EXPECT_GE(lowKindZero, 2884);
    EXPECT_LE(lowKindZero, 3116);
}

} // namespace
