// Pickups: the drift and the bounce below the heads-up band, shrinking and
// expiry, collection by the living fighter (effect, badge, sound), the drop
// table, and the pickup a destroyed enemy leaves.

#include "combat_stage.h"

#include "battle/CAssess.h"
#include "combat/CItemSprite.h"
#include "engine/captured_log.h"

#include <array>
#include <functional>

namespace {

using test::CombatStage;

// The field is 480 by 800 points, which puts the bounce line TOP at 665. The edge cases below are
// written relative to W and TOP so that the overshoot can be read off directly.
constexpr float W = 480;
constexpr float H = 800;
/// Pickups bounce 135 points below the top: the heads-up band and 60 more.
constexpr float TOP = H - 135;

/// Pickups in the layer, oldest first.
std::vector<CItemSprite*> pickupsIn(eng::Node* layer) {
    std::vector<CItemSprite*> out;
    for (eng::Node* child : layer->getChildren())
        if (auto* item = dynamic_cast<CItemSprite*>(child))
            out.push_back(item);
    return out;
}

// Fixture for pickups on the combat stage. Its tests go on reading a pickup after it has left the
// layer, so pickups made through addItem are also held in keep; without that reference, checks
// such as getParent() being null could touch a freed node.
class PickupTest : public CombatStage {
protected:
    // The game state outlives a battle; these must not leak in from another test.
    PickupTest() {
        global().setIsWingman(false);
        global().setRunControl(false);
    }

    // Creates a pickup, holds it, places it and adds it to the layer, in that order, so it already
    // stands at pos when its first frame runs. Returns null when createItem refuses the kind,
    // which is why callers assert the result before using it.
    CItemSprite* addItem(ITEM_KINDS kind, eng::Vec2 pos) {
        CItemSprite* item = CItemSprite::createItem(kind);
        if (!item)
            return nullptr;
        keep.emplace_back(item);
        item->setPosition(pos);
        layer->addChild(item, CItemSprite::ITEM_Z);
        return item;
    }
};

// An overshoot is reflected, not clamped. From x = 478 a step of 5 reaches 483, 3 past the edge,
// so the pickup ends at 477 with its x velocity negated. Under the band, 664 + 5 = 669 is 4 past
// 665 and gives 661. In the corner both axes reflect in the same step. A velocity of 0.75 stands
// for 225 points per second, so one unit is 300.
TEST_F(PickupTest, DriftsDiagonallyAndBouncesOffTheEdgesBelowTheBand) {
    // dt moves 5 points on each axis (225 points per second).
    const float dt = 5.0f / 225.0f;
    struct Case {
        const char* name;
        eng::Vec2 start, vel;
        eng::Vec2 end, endVel;
    } const cases[] = {
        {"open sky", {200, 300}, {0.75f, -0.75f}, {205, 295}, {0.75f, -0.75f}},
        {"right edge", {W - 2, 300}, {0.75f, 0.75f}, {W - 3, 305}, {-0.75f, 0.75f}},
        {"left edge", {3, 300}, {-0.75f, 0.75f}, {2, 305}, {0.75f, 0.75f}},
        {"under the band", {100, TOP - 1}, {-0.75f, 0.75f}, {95, TOP - 4}, {-0.75f, -0.75f}},
        {"bottom edge", {100, 4}, {0.75f, -0.75f}, {105, 1}, {0.75f, 0.75f}},
        {"corner", {W - 1, 1}, {0.75f, -0.75f}, {W - 4, 4}, {-0.75f, 0.75f}},
    };
    for (const Case& c : cases) {
        CItemSprite* item = addItem(ITEM_HP, c.start);
        ASSERT_TRUE(item);
        item->setVelocity(c.vel.x, c.vel.y);
        // Calls the update by hand, so exactly one step of dt is applied and the end position can
        // be checked to a thousandth of a point.
        item->itemUpdate(dt);
        EXPECT_NEAR(item->getPositionX(), c.end.x, 1e-3f) << c.name;
        EXPECT_NEAR(item->getPositionY(), c.end.y, 1e-3f) << c.name;
        EXPECT_EQ(item->getVelocity(), c.endVel) << c.name;
        item->removeFromParent();
    }
}

// The direction is drawn when the pickup is created, so 400 pickups give 400 draws with about 100
// expected per diagonal. The standard deviation is about 8.7, so the limits of 70 and 130 lie
// roughly 3.5 deviations out.
TEST_F(PickupTest, StartsInEachDiagonalDirectionAboutEquallyOften) {
    std::array<int, 4> directions{};
    for (int i = 0; i < 400; ++i) {
        CItemSprite* item = addItem(ITEM_HP, {240, 400});
        ASSERT_TRUE(item);
        const eng::Vec2 v = item->getVelocity();
        ASSERT_FLOAT_EQ(std::abs(v.x), 0.75f);
        ASSERT_FLOAT_EQ(std::abs(v.y), 0.75f);
        // Bit 0 is set for rightward and bit 1 for upward motion, so right and down counts in slot
        // 1 and left and up in slot 2.
        ++directions[(v.x > 0 ? 1 : 0) + (v.y > 0 ? 2 : 0)];
        item->removeFromParent();
    }
    for (int n : directions) {
        EXPECT_GT(n, 70);
        EXPECT_LT(n, 130);
    }
}

// With 60 frames to the second, the scale drops near frames 120, 240, 360 and 480. The checks stay
// clear of those frames, because summed float time may cross a limit one frame early or late.
// Frame 180 is 3 s, one drop, hence 0.9; frame 595 is just short of 10 s, four drops, hence 0.6.
// No fighter is on the stage, so the pickup can only end by expiry.
TEST_F(PickupTest, ShrinksATenthEveryTwoSecondsAndGoesOneFrameAfterTenSeconds) {
    CItemSprite* item = addItem(ITEM_SHIELD_TAKEN, {240, 400});
    ASSERT_TRUE(item);
    struct Check {
        int frame;
        float scale;
    } const checks[] = {{1, 1.0f},   {60, 1.0f},  {119, 1.0f}, {180, 0.9f},
                        {300, 0.8f}, {420, 0.7f}, {540, 0.6f}, {595, 0.6f}};
    int frame = 0;
    for (const Check& c : checks) {
        engine.step(c.frame - frame);
        frame = c.frame;
        EXPECT_FLOAT_EQ(item->getScale(), c.scale) << "frame " << c.frame;
        EXPECT_EQ(item->getState(), CItemSprite::ITEM_STATE_PLAY);
        EXPECT_TRUE(item->isVisible());
    }
    float before = item->getLifeTime();
    // Steps one frame at a time to find the frame on which the state changes, since rounding
    // decides whether that is frame 600 or a neighbour. The limit of 620 ends the loop if the
    // pickup fails to expire.
    while (item->getState() == CItemSprite::ITEM_STATE_PLAY && frame < 620) {
        before = item->getLifeTime();
        engine.step(1);
        ++frame;
    }
    ASSERT_EQ(item->getState(), CItemSprite::ITEM_STATE_REMOVE);
    // The life time must be strictly above LIFE_TIME to expire: the frame before was still at or
    // below it.
    EXPECT_LE(before, CItemSprite::LIFE_TIME);
    EXPECT_GT(item->getLifeTime(), CItemSprite::LIFE_TIME);
    EXPECT_FALSE(item->isVisible());
    // Removal takes two frames. On the first the pickup is hidden and marked ITEM_STATE_REMOVE but
    // stays in the layer; on the next it leaves its parent and its update is unscheduled.
    EXPECT_EQ(item->getParent(), layer);
    engine.step(1);
    EXPECT_EQ(item->getParent(), nullptr);
    EXPECT_FALSE(item->isScheduled("itemUpdate"));
}

// Runs the same collection for ten kinds. Each case names the badge number expected and a
// predicate that reads the effect from the fighter or from the global state, whichever holds it.
TEST_F(PickupTest, EachKindIsCollectedOnItsFirstFrameWithItsBadgeAndSound) {
    struct Case {
        ITEM_KINDS kind;
        int badge;
        std::function<bool(CPlayerSprite*)> applied;
    };
    const Case cases[] = {
        {ITEM_HP, 5,
         [](CPlayerSprite* p) {
             return p->getHPPercentage() > 0.5f;
         }},
        {ITEM_FIRE_DEFAULT, 4,
         [](CPlayerSprite* p) {
             return p->getPowerLevel() == 1;
         }},
        {ITEM_FIRE_BALL, 7,
         [](CPlayerSprite* p) {
             return p->isExistItem(ITEM_FIRE_BALL);
         }},
        {ITEM_IRON_CURTAIN, 8,
         [](CPlayerSprite* p) {
             return p->isExistItem(ITEM_IRON_CURTAIN);
         }},
        {ITEM_SHIELD_TAKEN, 9,
         [](CPlayerSprite* p) {
             return p->isShieldTaken();
         }},
        {ITEM_TRACK_ROCKET, 10,
         [](CPlayerSprite*) {
             return global().getRocket() == 10;
         }},
        {ITEM_SUPER_GUN, 11,
         [](CPlayerSprite* p) {
             return p->isExistItem(ITEM_SUPER_GUN);
         }},
        {ITEM_LIFE, 6,
         [](CPlayerSprite*) {
             return global().getLife() == 4;
         }},
        {ITEM_WING_MAN, 12,
         [](CPlayerSprite* p) {
             return test::wingmenOf(p).size() == 2;
         }},
        {ITEM_SIDE_BULLET, 13,
         [](CPlayerSprite* p) {
             return p->isExistItem(ITEM_SIDE_BULLET);
         }},
    };
    global().setRunControl(true); // every kind takes effect at once
    for (const Case& c : cases) {
        // The rocket case expects a stock of exactly 10 after one pickup, so the count has to
        // start from zero.
        global().resetLevelScore();
        CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
        ASSERT_TRUE(player);
        player->unscheduleAll(); // the fighter must not shoot the rocket stock away
        // Halves the health through a copy that is written back. At full health the check for more
        // than 0.5 would pass without any pickup having been collected.
        PLAYER_DATA hurt = player->getCurData();
        hurt.nHP = player->getBaseData().nHP / 2;
        player->setCurData(hurt);
        // Drops sounds logged while the fighter was set up, so the count of one below belongs to
        // this pickup alone.
        engine.audio().clear();

        // The pickup starts 10 points right of and 5 above the fighter, close enough to be
        // collected on the first step. The badge must then appear at exactly (250, 165). One frame
        // of drift would be 3.75 points on each axis, so the badge check also shows that
        // collection comes before movement.
        CItemSprite* item = addItem(c.kind, {250, 165});
        ASSERT_TRUE(item);
        engine.step(1);
        EXPECT_EQ(item->getState(), CItemSprite::ITEM_STATE_REMOVE) << c.kind;
        EXPECT_TRUE(c.applied(player)) << c.kind;
        EXPECT_EQ(engine.audio().count("playEffect", "sounds/Item01.ogg"), 1u) << c.kind;
        std::vector<CAssess*> badges;
        for (eng::Node* child : layer->getChildren())
            if (auto* badge = dynamic_cast<CAssess*>(child))
                badges.push_back(badge);
        // Must stop the test on failure, because the lines below index badges[0].
        ASSERT_EQ(badges.size(), 1u) << c.kind;
        EXPECT_EQ(badges[0]->getAssessData().nKind, c.badge) << c.kind;
        EXPECT_EQ(badges[0]->getLocalZOrder(), CItemSprite::BADGE_Z);
        EXPECT_NEAR(badges[0]->getAssessData().pos.x, 250, 1e-3f);
        EXPECT_NEAR(badges[0]->getAssessData().pos.y, 165, 1e-3f);
        // Takes the badge away by hand so that the next case again finds exactly one in the layer.
        badges[0]->removeFromParent();
        engine.step(1);
        EXPECT_EQ(item->getParent(), nullptr) << c.kind;
        player->removeAllItem();
        player->removeFromParent();
    }
}

// The gain is 10 * (1 + 0.05 * bonus), cut to a whole number. Bonus 4 gives 12, so 50 becomes 62;
// bonus 3 gives 11.5, cut to 11, so 50 becomes 61. From 95 the result is held at 100. Writing a
// health of 0 through setCurData does not destroy the fighter, so the pickup still works and gives
// 10.
TEST_F(PickupTest, HealthPickupHealsTenAndFivePercentMorePerBonusPoint) {
    struct Case {
        int bonus, hp, healed;
    } const cases[] = {
        {0, 50, 60},  {4, 50, 62}, {3, 50, 61}, // 11.5 is truncated
        {0, 95, 100},                           // never past the maximum of 100
        {0, 0, 10},
    };
    for (const Case& c : cases) {
        CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
        ASSERT_TRUE(player);
        // Stops the fighter's own scheduled work. Collection still happens, because it runs in the
        // pickup's itemUpdate.
        player->unscheduleAll();
        ASSERT_EQ(player->getBaseData().nHP, 100);
        PLAYER_DATA d = player->getCurData();
        d.nBonus = c.bonus;
        d.nHP = c.hp;
        player->setCurData(d);
        CItemSprite* item = addItem(ITEM_HP, {245, 162});
        ASSERT_TRUE(item);
        engine.step(1);
        ASSERT_EQ(item->getState(), CItemSprite::ITEM_STATE_REMOVE);
        EXPECT_EQ(player->getCurData().nHP, c.healed) << "bonus " << c.bonus << " from " << c.hp;
        player->removeFromParent();
    }
}

TEST_F(PickupTest, NeverCollectedByADestroyedFighterNorOnceExpired) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    CItemSprite* late = addItem(ITEM_LIFE, {50, 600});
    ASSERT_TRUE(late);
    // Ages the pickup by 9.9 s in one call while it is away from the fighter. That call also moves
    // it, so it is placed on the fighter only afterwards.
    late->itemUpdate(9.9f);
    ASSERT_EQ(late->getState(), CItemSprite::ITEM_STATE_PLAY);
    late->setPosition(player->getPosition());
    const int lives = global().getLife();
    late->itemUpdate(0.2f); // passes 10 s on the frame it meets the fighter
    // Expiry and collection both end in ITEM_STATE_REMOVE, so only the unchanged number of lives
    // shows that the pickup expired: 9.9 + 0.2 passes 10 s, and expiry wins over the contact.
    EXPECT_EQ(late->getState(), CItemSprite::ITEM_STATE_REMOVE);
    EXPECT_EQ(global().getLife(), lives);

    player->underAttack(100000);
    ASSERT_TRUE(player->isDead());
    CItemSprite* item = addItem(ITEM_LIFE, player->getPosition());
    ASSERT_TRUE(item);
    // Without drift the pickup stays on the destroyed fighter for all three frames, so the missing
    // collection cannot be put down to distance.
    item->setVelocity(0, 0);
    engine.step(3);
    EXPECT_EQ(item->getState(), CItemSprite::ITEM_STATE_PLAY);
    EXPECT_EQ(global().getLife(), lives);
}

TEST_F(PickupTest, ExtraLifeStopsAtTheCap) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    // Twelve extra lives pass the cap of nine even from a start of zero, so the exact final value
    // shows the clamp.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(addItem(ITEM_LIFE, {240, 160}));
        engine.step(1);
    }
    EXPECT_EQ(global().getLife(), 9);
}

// Rockets are still dropped with 30 in stock but not with 31, and wingmen not while the flag is
// set. The share of a blocked kind goes to health: 0.1 grows to 0.2 with rockets blocked and to
// 0.3 with both. With 4000 draws the tolerance of 0.025 is more than three standard deviations for
// these shares.
TEST_F(PickupTest, DropTableNeverGivesALifeAndSkipsUselessRocketsAndWingmen) {
    constexpr int N = 4000;
    struct Case {
        int rockets;
        bool wingman;
        float hp, fireDefault, rocket, wingmanShare;
    } const cases[] = {
        {0, false, 0.1f, 0.2f, 0.1f, 0.1f},
        {30, false, 0.1f, 0.2f, 0.1f, 0.1f},
        {31, false, 0.2f, 0.2f, 0.0f, 0.1f},
        {40, true, 0.3f, 0.2f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        global().resetLevelScore();
        global().addRocket(c.rockets);
        global().setIsWingman(c.wingman);
        std::array<int, 11> counts{};
        CItemSprite* item = CItemSprite::createItem(ITEM_NONE);
        ASSERT_TRUE(item);
        // The first pass counts the kind that createItem(ITEM_NONE) drew itself; the later passes
        // draw again on the same object, which gives N draws in all.
        for (int i = 0; i < N; ++i) {
            if (i > 0)
                item->randomItem(); // the draw of createItem(ITEM_NONE)
            // These bounds must hold before the kind is used as an index into counts.
            ASSERT_GE(item->getKind(), ITEM_HP);
            ASSERT_LE(item->getKind(), ITEM_SIDE_BULLET);
            ++counts[static_cast<size_t>(item->getKind())];
        }
        auto share = [&](int kind) {
            return static_cast<float>(counts[kind]) / N;
        };
        EXPECT_EQ(counts[ITEM_LIFE], 0);
        EXPECT_NEAR(share(ITEM_HP), c.hp, 0.025f) << c.rockets;
        EXPECT_NEAR(share(ITEM_FIRE_DEFAULT), c.fireDefault, 0.025f) << c.rockets;
        EXPECT_NEAR(share(ITEM_TRACK_ROCKET), c.rocket, 0.025f) << c.rockets;
        EXPECT_NEAR(share(ITEM_WING_MAN), c.wingmanShare, 0.025f) << c.rockets;
        // The tolerance above would let up to 100 of the 4000 draws through, so a blocked kind is
        // also checked for exactly zero.
        if (c.rocket == 0) {
            EXPECT_EQ(counts[ITEM_TRACK_ROCKET], 0);
        }
        if (c.wingmanShare == 0) {
            EXPECT_EQ(counts[ITEM_WING_MAN], 0);
        }
        EXPECT_NEAR(share(ITEM_SIDE_BULLET), 0.1f, 0.025f);
    }
    global().setIsWingman(false);
}

TEST_F(PickupTest, ADrawThatRoundsUpToOneStillGivesAKnownKind) {
    // The first draw after this seed is 2^31 - 58, which rounds to 1.0 in
    // single precision: the table would read kind 11.
    constexpr long kSeedOfOne = 34469077;
    // Floats just below 2^31 are 128 apart. A draw 58 short of 2^31 is therefore nearer to 2^31
    // itself, and the quotient becomes exactly 1.0.
    CommonUtil::setRandomSeed(kSeedOfOne);
    ASSERT_FLOAT_EQ(CommonUtil::getRandom(), 1.0f);
    CItemSprite* item = CItemSprite::createItem(ITEM_HP);
    ASSERT_TRUE(item);
    // Seeds again after the pickup is built, because its construction takes random draws for the
    // direction. randomItem must receive the first draw after the seed.
    CommonUtil::setRandomSeed(kSeedOfOne);
    item->randomItem();
    EXPECT_EQ(item->getKind(), ITEM_SIDE_BULLET);
}

TEST_F(PickupTest, UnknownKindIsRefusedWithALogLine) {
    test::CapturedLog log;
    EXPECT_EQ(CItemSprite::createItem(static_cast<ITEM_KINDS>(11)), nullptr);
    EXPECT_EQ(CItemSprite::createItem(static_cast<ITEM_KINDS>(-1)), nullptr);
    EXPECT_EQ(log.count("unknown pickup kind"), 2u);
}

// The frame cache is emptied before creation, so the pickup has to be built without its picture. A
// growing life time shows that its update still runs.
TEST_F(PickupTest, MissingFramesLeaveAWorkingPickup) {
    eng::SpriteFrameCache::get().removeAll();
    CItemSprite* item = CItemSprite::createItem(ITEM_SUPER_GUN);
    ASSERT_TRUE(item);
    keep.emplace_back(item);
    EXPECT_EQ(item->getKind(), ITEM_SUPER_GUN);
    EXPECT_EQ(item->getState(), CItemSprite::ITEM_STATE_PLAY);
    item->setPosition(100, 100);
    layer->addChild(item, CItemSprite::ITEM_Z);
    engine.step(2);
    EXPECT_GT(item->getLifeTime(), 0.0f);
}

TEST_F(PickupTest, ADestroyedEnemyMayLeaveARandomPickupWhereItWas) {
    global().upDateGameTime(1000);
    std::vector<CItemSprite*> pickups;
    // A kill leaves a pickup only by chance, so up to 20 enemies are tried. isDropItem must be
    // true before each kill; after a miss the game clock is moved on by 10, and the next pass
    // asserts that a drop is allowed again.
    for (int kill = 0; kill < 20 && pickups.empty(); ++kill) {
        ASSERT_TRUE(global().isDropItem());
        CEnemySprite* enemy = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 400});
        ASSERT_TRUE(enemy);
        enemy->underAttack(1000);
        // One second is enough for the wreck to burn out and leave the layer. A pickup drifting
        // for that whole second covers about 225 * 1.41 = 318 points, within the limit of 450
        // checked at the end.
        engine.step(60);
        ASSERT_EQ(enemy->getParent(), nullptr);
        pickups = pickupsIn(layer);
        if (pickups.empty())
            global().upDateGameTime(10);
    }
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_FALSE(global().isDropItem());
    EXPECT_EQ(pickups[0]->getLocalZOrder(), CItemSprite::ITEM_Z);
    EXPECT_NE(pickups[0]->getKind(), ITEM_NONE);
    EXPECT_NE(pickups[0]->getKind(), ITEM_LIFE);
    EXPECT_EQ(pickups[0]->getState(), CItemSprite::ITEM_STATE_PLAY);
    // It left from where the wreck was and drifts from there.
    EXPECT_LT(pickups[0]->getPosition().distance({240, 400}), 2 * 225.0f);
}

} // namespace
