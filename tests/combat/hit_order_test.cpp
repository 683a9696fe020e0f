// Which target a projectile hits when several overlap it: the one earliest in
// the battle layer's child order (z-order, then arrival), whatever its kind,
// bosses and drones among them; and a target that has left the layer is never
// hit.

#include "combat_stage.h"

#include "combat/TargetLists.h"
#include "enemies/CBossSeven.h"
#include "enemies/CDrone.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test::CombatStage;
using HitOrderTest = CombatStage;
using TargetTypeDeathTest = CombatStage;

constexpr eng::Vec2 kSpot{240, 400};

/// A target of any kind, with the name a failure message shows and its hit points.
struct TARGET {
    std::string name;
    eng::Node* node;
    int (*hp)(eng::Node*);
};

template <class T> TARGET target(const std::string& name, T* node) {
    return {name, node, [](eng::Node* n) {
                return static_cast<T*>(n)->getHP();
            }};
}

TEST_F(HitOrderTest, OverlappingTargetsAreHitInTheLayersChildOrder) {
    // The seventh mission: its shots hit the carrier, and it brings drones.
    setMission(7);
    eng::SpriteFrameCache::get().addFramesFromFile("level/Level03.plist");
    // The layer keeps its lists from the start, as the battle layer does, so
    // every target below joins them as it arrives.
    CTargetLists::of(layer);
    CBossSeven* boss = CBossSeven::createBoss();
    ASSERT_TRUE(boss);
    keep.emplace_back(boss);
    layer->addChild(boss, 34);
    for (int i = 0; i < 60 * 12 && !boss->isCheck(); ++i)
        engine.step(1);
    ASSERT_TRUE(boss->isCheck()) << "the carrier never came into formation";
    CDrone* drone = boss->getDrone(CBossSeven::DRONE_COUNT - 1);
    ASSERT_TRUE(drone && drone->isCheck());
    keep.emplace_back(drone);
    // Held where they are, firing nothing and calling no escorts; what they
    // made until now is swept away.
    boss->unscheduleAll();
    boss->stopAllActions();
    drone->stopAllActions();
    for (int tag : {TAG_ENEMY_BULLET, TAG_ENEMY_PLANE})
        for (eng::Node* child : childrenTagged(tag))
            child->removeFromParent(true);
    const eng::Vec2 spot = boss->getCurBoundbox().center();
    drone->setPosition(spot);

    // Arrival order differs from the child order: the ground unit comes late
    // but lies lowest (z 11), the rocket and one aircraft lie at z 30, the
    // helicopter and the first aircraft are moved behind the rest of z 31,
    // the carrier behind its drones, and one aircraft flies at the carrier's
    // depth, after it.
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, spot);
    CEnemySprite* first = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, spot);
    CArmySprite* tank = addArmy(ARMY_UNIT_01, spot);
    CBullet* rocket = addBullet(TAG_ENEMY_BULLET, shot(BULLET_TRACK_ROCKET, 0, {0, -1}, 1),
                                BULLET_TRACK_ROCKET, spot);
    CEnemySprite* second = addEnemy(ENEMY_PLANE_02, ATTITUDE_NONE, spot);
    CEnemySprite* low = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, spot, WEAPON_NONE, 30);
    ASSERT_TRUE(heli && first && tank && rocket && second && low);
    layer->reorderChild(heli, CHelicopterSprite::HELI_Z);
    layer->reorderChild(first, CEnemySprite::AIRCRAFT_Z);
    layer->reorderChild(boss, 34);
    CEnemySprite* late = addEnemy(ENEMY_PLANE_02, ATTITUDE_NONE, spot, WEAPON_NONE, 34);
    ASSERT_TRUE(late);
    for (CEnemySprite* plane : {first, second, low, late})
        plane->unscheduleAll(); // they hold the spot
    engine.step(1);

    const std::vector<TARGET> expected = {
        target("ground unit", tank),     target("rocket", rocket),
        target("low aircraft", low),     target("second aircraft", second),
        target("helicopter", heli),      target("first aircraft", first),
        target("drone", drone),          target("carrier", boss),
        target("aircraft at z 34", late)};
    std::vector<std::string> hits;
    for (size_t shotNo = 0; shotNo < expected.size(); ++shotNo) {
        CBullet* bullet =
            addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 1), BULLET_01, spot);
        ASSERT_TRUE(bullet);
        std::vector<int> before;
        for (const TARGET& t : expected) {
            before.push_back(t.hp(t.node));
            if (t.node->getParent()) {
                const eng::Rect box = t.node == boss    ? boss->getCurBoundbox()
                                      : t.node == drone ? drone->getCurBoundbox()
                                                        : t.node->getBoundingBox();
                ASSERT_TRUE(bullet->getBoundingBox().intersects(box)) << t.name;
            }
        }
        engine.step(1);
        EXPECT_EQ(bullet->getState(), CBullet::BULLET_STATE_REMOVE);
        // What was hit leaves the layer, so the next shot must find the next one.
        for (size_t i = 0; i < expected.size(); ++i) {
            if (expected[i].hp(expected[i].node) != before[i]) {
                hits.push_back(expected[i].name);
                expected[i].node->removeFromParent(true);
            }
        }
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
