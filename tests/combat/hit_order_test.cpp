// Which target a projectile hits when several overlap it: the one earliest in
// the battle layer's child order (z-order, then arrival), whatever its kind;
// and a target that has left the layer is never hit.

#include "combat_stage.h"

#include "combat/TargetLists.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test::CombatStage;
using HitOrderTest = CombatStage;
using TargetTypeDeathTest = CombatStage;

constexpr eng::Vec2 kSpot{240, 400};

/// A target of any kind, with the name a failure message shows.
struct TARGET {
    std::string name;
    eng::Node* node;
    bool (*check)(eng::Node*);
};

template <class T> TARGET target(const std::string& name, T* node) {
    return {name, node, [](eng::Node* n) {
                return static_cast<T*>(n)->isCheck();
            }};
}

TEST_F(HitOrderTest, OverlappingTargetsAreHitInTheLayersChildOrder) {
    // The layer keeps its lists from the start, as the battle layer does, so
    // every target below joins them as it arrives.
    CTargetLists::of(layer);
    // Arrival order differs from the child order: the ground unit comes third
    // but lies lowest (z 11), the rocket and the last aircraft lie at z 30,
    // and the helicopter and the first aircraft are moved behind the rest.
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, kSpot);
    CEnemySprite* first = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, kSpot);
    CArmySprite* tank = addArmy(ARMY_UNIT_01, kSpot);
    CBullet* rocket = addBullet(TAG_ENEMY_BULLET, shot(BULLET_TRACK_ROCKET, 0, {0, -1}, 1),
                                BULLET_TRACK_ROCKET, kSpot);
    CEnemySprite* second = addEnemy(ENEMY_PLANE_02, ATTITUDE_NONE, kSpot);
    CEnemySprite* low = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, kSpot, WEAPON_NONE, 30);
    ASSERT_TRUE(heli && first && tank && rocket && second && low);
    layer->reorderChild(heli, CHelicopterSprite::HELI_Z);
    layer->reorderChild(first, CEnemySprite::AIRCRAFT_Z);
    engine.step(1);

    const std::vector<TARGET> expected = {
        target("ground unit", tank), target("rocket", rocket),
        target("low aircraft", low), target("second aircraft", second),
        target("helicopter", heli),  target("first aircraft", first)};
    std::vector<std::string> hits;
    for (size_t shotNo = 0; shotNo < expected.size(); ++shotNo) {
        // Each shot destroys what it hits, so the next one must pass it by.
        CBullet* bullet =
            addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 1000), BULLET_01, kSpot);
        ASSERT_TRUE(bullet);
        for (const TARGET& t : expected) {
            if (t.check(t.node)) {
                ASSERT_TRUE(bullet->getBoundingBox().intersects(t.node->getBoundingBox()))
                    << t.name;
            }
        }
        engine.step(1);
        EXPECT_EQ(bullet->getState(), CBullet::BULLET_STATE_REMOVE);
        for (const TARGET& t : expected)
            if (!t.check(t.node) && std::find(hits.begin(), hits.end(), t.name) == hits.end())
                hits.push_back(t.name);
    }
    std::vector<std::string> names;
    for (const TARGET& t : expected)
        names.push_back(t.name);
    EXPECT_EQ(hits, names);
}

TEST_F(HitOrderTest, TrackingRocketTakesTheFirstTargetInChildOrder) {
    CTargetLists::of(layer);
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, {100, 500});
    CEnemySprite* plane = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {400, 500});
    CArmySprite* tank = addArmy(ARMY_UNIT_01, {300, 500});
    ASSERT_TRUE(heli && plane && tank);
    CBullet* rocket = addBullet(TAG_PLAYER_BULLET, shot(BULLET_TRACK_ROCKET, 0, {0, 1}, 200),
                                BULLET_TRACK_ROCKET, {240, 100});
    ASSERT_TRUE(rocket);
    engine.step(1);
    EXPECT_EQ(rocket->getTarget(), tank); // z 11, below the others
    // Moved behind the aircraft: when the tank goes, the aircraft comes first.
    layer->reorderChild(heli, CHelicopterSprite::HELI_Z);
    tank->removeFromParent(true);
    engine.step(1);
    EXPECT_EQ(rocket->getTarget(), plane);
    plane->removeFromParent(true);
    engine.step(1);
    EXPECT_EQ(rocket->getTarget(), heli);
}

TEST_F(HitOrderTest, TargetsThatLeftTheLayerAreNotHit) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    player->unscheduleAll(); // holds its place and fires nothing
    CEnemySprite* plane = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, kSpot);
    CArmySprite* tank = addArmy(ARMY_UNIT_01, {120, 300});
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, {360, 300});
    ASSERT_TRUE(plane && tank && heli);
    engine.step(1);

    struct Case {
        const char* name;
        eng::Node* target;
        int owner;
        int (*hp)(eng::Node*);
    } const cases[] = {
        {"aircraft", plane, TAG_PLAYER_BULLET,
         [](eng::Node* n) {
             return static_cast<CEnemySprite*>(n)->getHP();
         }},
        {"ground unit", tank, TAG_PLAYER_BULLET,
         [](eng::Node* n) {
             return static_cast<CArmySprite*>(n)->getHP();
         }},
        {"helicopter", heli, TAG_PLAYER_BULLET,
         [](eng::Node* n) {
             return static_cast<CHelicopterSprite*>(n)->getHP();
         }},
        {"fighter", player, TAG_ENEMY_BULLET,
         [](eng::Node* n) {
             return static_cast<CPlayerSprite*>(n)->getCurData().nHP;
         }},
    };
    for (const Case& c : cases) {
        const int hp = c.hp(c.target);
        // Taken out of the layer while it would still take hits; the test
        // keeps it alive.
        c.target->removeFromParent(true);
        CBullet* bullet = addBullet(c.owner, shot(BULLET_01, 0, {0, 1}, 3), BULLET_01,
                                    c.target->getBoundingBox().center());
        ASSERT_TRUE(bullet);
        ASSERT_TRUE(bullet->getBoundingBox().intersects(c.target->getBoundingBox())) << c.name;
        engine.step(2);
        EXPECT_EQ(c.hp(c.target), hp) << c.name;
        EXPECT_EQ(bullet->getState(), CBullet::BULLET_STATE_FLYING) << c.name;
        bullet->removeSelf();
    }
}

TEST_F(TargetTypeDeathTest, DebugBuildsStopAtATargetTagOnANodeOfAnotherClass) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check of a target's class is built into debug builds only";
#else
    eng::Sprite* impostor = eng::Sprite::create();
    keep.emplace_back(impostor);
    impostor->setContentSize({40, 40});
    impostor->setAnchorPoint({0.5f, 0.5f});
    impostor->setPosition(kSpot);
    layer->addChild(impostor, CEnemySprite::AIRCRAFT_Z, TAG_ENEMY_PLANE);
    ASSERT_TRUE(addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 3), BULLET_01, kSpot));
    EXPECT_DEATH(engine.step(1), "another class");
#endif
}

} // namespace
