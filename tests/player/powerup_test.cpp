// The fighter's power-ups and held items: power levels, each timed item's
// start, refresh, running weapon and end, the shield and invulnerability,
// the wingmen, the held item and what a destroyed fighter drops.

#include "combat/combat_stage.h"

#include "combat/CItemSprite.h"

#include <algorithm>
#include <cmath>

namespace {

using test::CombatStage;

// Runs the fighter's items against exact times and checks what they fire, show, drop and leave in
// the shared game state. Most fighters come from addFighter, which stops their own updates; item
// time then passes only through itemUpdate, while engine.step moves bullets and wingmen. A test
// therefore has two clocks: seconds handed to the items, and frames for what flies. Outcomes are
// read from the fighter's item list, from the children of the layer and from the global record,
// which holds the rocket stock, the held item and the wingman flag.
constexpr eng::Color3 kOrange{250, 150, 35};
constexpr eng::Color3 kRed{255, 0, 0};

// Compares each coordinate within a thousandth of a point, because positions reached by adding up
// frame steps carry rounding. The label tells which check failed.
void expectNear(eng::Vec2 got, eng::Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

class PowerUpTest : public CombatStage {
protected:
    // The game state outlives a battle; these must not leak in from another test.
    PowerUpTest() {
        // While this flag is set, no wingmen are offered as drops, so a value left from an earlier
        // test would change what later ones see.
        global().setIsWingman(false);
        // With run control on, a collected item starts at once and is not held.
        global().setRunControl(false);
    }

    /// An active fighter whose per-frame update is stopped: the tests run
    /// its items by hand, and its main gun stays quiet.
    CPlayerSprite* addFighter(int bonus = 0, eng::Vec2 pos = {240, 160}) {
        // A failed creation is passed on as null, which the tests catch with ASSERT_TRUE before
        // using the fighter.
        CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, pos);
        if (!player)
            return nullptr;
        // Without this, each engine step would also run the items, and the times given to
        // itemUpdate would no longer be the whole running time.
        player->unscheduleAll();
        PLAYER_DATA data = player->getCurData();
        // The bonus lengthens the shield and the invulnerability, so it is set to a known value
        // before an item is added.
        data.nBonus = bonus;
        player->setCurData(data);
        return player;
    }

    /// The fighter's shield picture.
    static eng::Sprite* shield(CPlayerSprite* player) {
        return test::findByFrame<eng::Sprite>(player, "ShieldTaken_01.png");
    }

    // Passes item time in single frames, as in play, without moving anything else in the scene.
    // Shots made here stay where they left the gun.
    static void runItems(CPlayerSprite* player, int frames) {
        for (int i = 0; i < frames; ++i)
            player->itemUpdate(kDt);
    }

    /// The layer's player projectiles of behaviour kind `kind`.
    size_t shotsOfKind(int kind) const {
        size_t n = 0;
        // The cast relies on this tag being given to bullets only; each match adds one to the
        // count.
        for (eng::Node* child : childrenTagged(TAG_PLAYER_BULLET))
            n += static_cast<CBullet*>(child)->getKind() == kind;
        return n;
    }

    // Empties the layer of the player's shots, so that a later count covers only what was fired
    // afterwards.
    void clearShots() {
        for (eng::Node* child : childrenTagged(TAG_PLAYER_BULLET))
            child->removeFromParent();
    }
};

TEST_F(PowerUpTest, PowerUpsRaiseTheGunToLevelTwoForTenSeconds) {
    CPlayerSprite* player = addFighter();
    ASSERT_TRUE(player);
    // From level 0 the first power-up gives level 1, the second level 2, and the third changes
    // nothing but the time left.
    const int levels[] = {1, 2, 2};
    for (int expected : levels) {
        player->addItemKind(ITEM_FIRE_DEFAULT);
        EXPECT_EQ(player->getPowerLevel(), expected);
    }
    EXPECT_EQ(std::count(player->getItems().begin(), player->getItems().end(), ITEM_FIRE_DEFAULT),
              1);
    // Each power-up at level 2 restarts the ten seconds.
    player->itemUpdate(9.0f);
    player->addItemKind(ITEM_FIRE_DEFAULT);
    player->itemUpdate(9.99f);
    EXPECT_EQ(player->getPowerLevel(), 2);
    player->itemUpdate(0.02f);
    EXPECT_EQ(player->getPowerLevel(), 1);
    EXPECT_TRUE(player->getItems().empty());
    // Level 1 is for good; the next one gives level 2 again.
    player->itemUpdate(60.0f);
    EXPECT_EQ(player->getPowerLevel(), 1);
    player->addItemKind(ITEM_FIRE_DEFAULT);
    EXPECT_EQ(player->getPowerLevel(), 2);
}

TEST_F(PowerUpTest, TimedItemsEndJustAfterTheirDurationAndRestartWhenCollectedAgain) {
    struct Case {
        ITEM_KINDS kind;
        int bonus;
        // Only the shield and the invulnerability are lengthened by the bonus: 4 points turn 10 s
        // into 11 and 8 turn it into 12. The weapons and the wingmen keep their time even with a
        // bonus of 4.
        float duration;
    } const cases[] = {
        {ITEM_FIRE_BALL, 4, 10},    {ITEM_SUPER_GUN, 4, 10},    {ITEM_SIDE_BULLET, 4, 10},
        {ITEM_WING_MAN, 4, 13},     {ITEM_IRON_CURTAIN, 0, 10}, {ITEM_IRON_CURTAIN, 4, 11},
        {ITEM_SHIELD_TAKEN, 0, 10}, {ITEM_SHIELD_TAKEN, 4, 11}, {ITEM_SHIELD_TAKEN, 8, 12},
    };
    for (const Case& c : cases) {
        CPlayerSprite* player = addFighter(c.bonus);
        ASSERT_TRUE(player);
        player->addItem(c.kind);
        // The item is collected again 2 s before its end. If the time did not start over, it would
        // be gone long before the check at 0.01 s short of a full duration.
        player->itemUpdate(c.duration - 2);
        player->addItem(c.kind); // collected again: the running time starts over
        EXPECT_EQ(std::count(player->getItems().begin(), player->getItems().end(), c.kind), 1);
        player->itemUpdate(c.duration - 0.01f);
        EXPECT_TRUE(player->isExistItem(c.kind)) << c.kind << " bonus " << c.bonus;
        player->itemUpdate(0.02f);
        EXPECT_FALSE(player->isExistItem(c.kind)) << c.kind << " bonus " << c.bonus;
        EXPECT_TRUE(player->getItems().empty()) << "its placeholder goes in the same update";
        player->removeFromParent();
    }
}

// Two seconds are 120 frames: one for the first volley and 119 after it. The fire ball leaves at
// 0, 0.4, 0.8, 1.2 and 1.6 s, five times. The super gun's 0.05 s is three frames, or four when
// rounding delays it, hence 40 or 30 shots.
TEST_F(PowerUpTest, ItemWeaponsFireWhileTheirItemRunsAndNotAfter) {
    struct Case {
        ITEM_KINDS kind;
        int bulletKind;
        size_t perVolley;
        size_t minVolleys, maxVolleys; // in two seconds at 60 frames per second
    } const cases[] = {
        {ITEM_FIRE_BALL, BULLET_FIRE_BALL, 1, 5, 5},   // 0.4 s apart, the first at once
        {ITEM_SUPER_GUN, BULLET_SUPER_GUN, 1, 30, 40}, // 0.05 s: every third or fourth frame
        {ITEM_SIDE_BULLET, BULLET_01, 2, 9, 10},       // 0.2 s
        {ITEM_WING_MAN, BULLET_01, 2, 9, 10},          // 0.2 s, one from each wingman
    };
    for (const Case& c : cases) {
        CPlayerSprite* player = addFighter();
        ASSERT_TRUE(player);
        player->addItem(c.kind);
        player->itemUpdate(kDt);
        EXPECT_EQ(shotsOfKind(c.bulletKind), c.perVolley) << c.kind << ": the first volley";
        runItems(player, 119);
        const size_t shots = shotsOfKind(c.bulletKind);
        EXPECT_GE(shots, c.minVolleys * c.perVolley) << c.kind;
        EXPECT_LE(shots, c.maxVolleys * c.perVolley) << c.kind;
        // Both barrels of a volley fire in the same update, so an odd number would mean that half
        // a volley was lost.
        EXPECT_EQ(shots % c.perVolley, 0u);
        // Past the end nothing more leaves, not even on the ending frame.
        player->itemUpdate(20.0f);
        clearShots();
        runItems(player, 60);
        EXPECT_EQ(shotsOfKind(c.bulletKind), 0u) << c.kind;
        player->removeFromParent();
    }
}

TEST_F(PowerUpTest, SideBulletsFlyOutToTheRightThenToTheLeft) {
    CPlayerSprite* player = addFighter();
    ASSERT_TRUE(player);
    player->addItem(ITEM_SIDE_BULLET);
    player->itemUpdate(kDt);
    const std::vector<CBullet*> shots = newBullets(TAG_PLAYER_BULLET); // in the order made
    ASSERT_EQ(shots.size(), 2u);
    struct Case {
        const char* name;
        eng::Vec2 direction;
        float rotation; // degrees, clockwise from up
    } const cases[] = {{"first", {1, 0}, 90}, {"second", {-1, 0}, -90}};
    for (size_t i = 0; i < shots.size(); ++i) {
        const Case& c = cases[i];
        const BULLET_DATA data = shots[i]->getData();
        EXPECT_EQ(data.direction, c.direction) << c.name;
        EXPECT_EQ(data.fSpeed, 700) << c.name;
        EXPECT_EQ(shots[i]->getKind(), BULLET_01) << c.name;
        // The remainder brings the difference into -180 to 180, so the same heading counts as
        // equal however it is written: 270 against -90 differs by 360, which becomes 0.
        EXPECT_NEAR(std::remainder(shots[i]->getRotation() - c.rotation, 360.0f), 0, 1e-3f)
            << c.name;
        expectNear(shots[i]->getPosition(), player->getPosition(), c.name);
    }
    // A sixth of a second later they are 700 / 6 points out either side, level with the fighter.
    engine.step(10);
    expectNear(shots[0]->getPosition(), {240 + 700.0f / 6, 160}, "the first, flying");
    expectNear(shots[1]->getPosition(), {240 - 700.0f / 6, 160}, "the second, flying");
}

TEST_F(PowerUpTest, SuperGunSweepsAcrossTheFightersWidth) {
    CPlayerSprite* player = addFighter();
    ASSERT_TRUE(player);
    player->addItem(ITEM_SUPER_GUN);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 10; ++i) {
        // An update of 0.06 s is longer than the 0.05 s between shots, so each call fires. The
        // engine is not stepped, so the bullets keep the x at which they were fired.
        player->itemUpdate(0.06f); // one shot per update
        for (eng::Node* child : childrenTagged(TAG_PLAYER_BULLET)) {
            minX = std::min(minX, child->getPositionX());
            maxX = std::max(maxX, child->getPositionX());
        }
    }
    EXPECT_EQ(shotsOfKind(BULLET_SUPER_GUN), 10u);
    // Half the body width either side, less the last step of the sweep.
    EXPECT_LE(maxX, 240 + 12.5f);
    EXPECT_GT(maxX, 240 + 11.5f);
    EXPECT_GE(minX, 240 - 12.5f);
    EXPECT_LT(minX, 240 - 11.5f);
}

TEST_F(PowerUpTest, RocketsRunWhileTheStockLasts) {
    struct Case {
        int stock, after;
    } const cases[] = {{0, 10}, {3, 13}, {95, 99}};
    for (const Case& c : cases) {
        // Empties the stock left by the case before. After the first case it holds 20, and the
        // second would otherwise start from 23 instead of 3.
        global().resetLevelScore();
        global().addRocket(c.stock);
        CPlayerSprite* player = addFighter();
        ASSERT_TRUE(player);
        player->addItemKind(ITEM_TRACK_ROCKET);
        EXPECT_EQ(global().getRocket(), c.after);
        player->addItemKind(ITEM_TRACK_ROCKET); // again while running: ten more
        // Ten more are added even while the item runs, up to a stock of 99: 3 becomes 13 and then
        // 23, while 95 becomes 99 and stays there.
        EXPECT_EQ(global().getRocket(), std::min(99, c.after + 10));
        EXPECT_EQ(player->getItems(), std::vector<int>{ITEM_TRACK_ROCKET});
        player->removeFromParent();
    }

    global().resetLevelScore();
    CPlayerSprite* player = addFighter();
    ASSERT_TRUE(player);
    // Starting the item directly also brings the ten rockets, so the stock goes from 0 to 10.
    player->addItem(ITEM_TRACK_ROCKET);
    ASSERT_EQ(global().getRocket(), 10);
    // Nothing to shoot at: the rocket waits, and leaves on the first frame a
    // target is there.
    runItems(player, 120);
    EXPECT_EQ(global().getRocket(), 10);
    CEnemySprite* enemy = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 600});
    ASSERT_TRUE(enemy);
    // Two idle seconds do not save up launches: the first frame with a target sends one rocket,
    // not several.
    player->itemUpdate(kDt);
    EXPECT_EQ(global().getRocket(), 9);
    EXPECT_EQ(shotsOfKind(BULLET_TRACK_ROCKET), 1u);
    // One a second: nine more in just over nine seconds.
    runItems(player, 9 * 60 + 20);
    EXPECT_EQ(global().getRocket(), 0);
    EXPECT_EQ(shotsOfKind(BULLET_TRACK_ROCKET), 10u);
    // An empty stock ends the item without any time limit. Two more updates let it stop and its
    // entry leave the list.
    player->itemUpdate(kDt);
    player->itemUpdate(kDt);
    EXPECT_TRUE(player->getItems().empty());
}

TEST_F(PowerUpTest, HeldItemsWaitForTheDoubleTapUnlessUsedAtOnce) {
    struct Case {
        ITEM_KINDS kind;
        // Three kinds start at once whatever the option says: the power-up, the rockets and the
        // side bullets.
        bool held; // with the item-use option off
    } const cases[] = {
        {ITEM_FIRE_DEFAULT, false}, {ITEM_TRACK_ROCKET, false}, {ITEM_SIDE_BULLET, false},
        {ITEM_FIRE_BALL, true},     {ITEM_IRON_CURTAIN, true},  {ITEM_SHIELD_TAKEN, true},
        {ITEM_SUPER_GUN, true},     {ITEM_WING_MAN, true},
    };
    for (bool runControl : {false, true}) {
        global().setRunControl(runControl);
        for (const Case& c : cases) {
            // The slot belongs to the game and not to the fighter, so an item held in the previous
            // case would still be there.
            global().setHoldItem(ITEM_NONE);
            CPlayerSprite* player = addFighter();
            ASSERT_TRUE(player);
            player->addItemKind(c.kind);
            const bool held = c.held && !runControl;
            EXPECT_EQ(global().getHoldItem(), held ? c.kind : ITEM_NONE) << c.kind;
            // The first power-up is judged by the level, because level 1 has no time limit and
            // leaves no entry in the item list.
            const bool started = c.kind == ITEM_FIRE_DEFAULT ? player->getPowerLevel() == 1
                                                             : player->isExistItem(c.kind);
            EXPECT_EQ(started, !held) << c.kind << " run control " << runControl;
            player->removeAllItem();
            player->removeFromParent();
        }
    }
}

TEST_F(PowerUpTest, ANewHeldItemReplacesTheOldOneAndTheDoubleTapUsesIt) {
    global().setRunControl(false);
    CPlayerSprite* player = addFighter();
    ASSERT_TRUE(player);
    player->usingHoldItem(); // nothing held: nothing happens
    EXPECT_TRUE(player->getItems().empty());
    player->addItemKind(ITEM_SHIELD_TAKEN);
    // There is one slot: the fire ball takes the shield's place, and the shield is lost without
    // having started.
    player->addItemKind(ITEM_FIRE_BALL);
    EXPECT_EQ(global().getHoldItem(), ITEM_FIRE_BALL);
    EXPECT_FALSE(player->isShieldTaken());
    player->usingHoldItem();
    // Using the item empties the slot, so a second double tap could not start it again.
    EXPECT_EQ(global().getHoldItem(), ITEM_NONE);
    EXPECT_EQ(player->getItems(), std::vector<int>{ITEM_FIRE_BALL});
    player->itemUpdate(kDt);
    EXPECT_EQ(shotsOfKind(BULLET_FIRE_BALL), 1u);
}

TEST_F(PowerUpTest, ShieldShowsAndHidesItsSprite) {
    // Bonus 4 makes the shield last 11 s. Renewed after 8 s, it stays up for 18.99 s in total and
    // is gone at 19.01 s.
    CPlayerSprite* player = addFighter(4);
    ASSERT_TRUE(player);
    player->addItem(ITEM_SHIELD_TAKEN);
    EXPECT_TRUE(player->isShieldTaken());
    EXPECT_TRUE(shield(player)->isVisible());
    // A second shield after 8 s lasts until 11 s after it.
    player->itemUpdate(8.0f);
    player->addItem(ITEM_SHIELD_TAKEN);
    player->itemUpdate(10.99f);
    EXPECT_TRUE(shield(player)->isVisible());
    player->itemUpdate(0.02f);
    EXPECT_FALSE(player->isShieldTaken());
    EXPECT_FALSE(shield(player)->isVisible());
}

TEST_F(PowerUpTest, InvulnerabilityTintsOrangeEvenOverTheRedFlash) {
    // Not made with addFighter: the red flash is timed by the fighter's own updates, which must
    // keep running here.
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    PLAYER_DATA data = player->getCurData();
    data.nBonus = 0; // 10 s of invulnerability
    player->setCurData(data);
    const eng::Color3 normal = player->getFrame(0)->getColor();
    player->underAttack(1);
    ASSERT_EQ(player->getFrame(0)->getColor(), kRed);
    player->addItem(ITEM_IRON_CURTAIN);
    // Reports that the red flash is over, even though the pictures are now orange and not in their
    // plain colour.
    EXPECT_TRUE(player->isNormalColor());
    engine.step(30); // past the flash's 0.1 s: it must not bring the plain colour back
    for (size_t i = 0; i < player->getFrameCount(); ++i)
        EXPECT_EQ(player->getFrame(i)->getColor(), kOrange);
    const int hp = player->getCurData().nHP;
    player->underAttack(50);
    EXPECT_EQ(player->getCurData().nHP, hp);
    // From here time is passed by hand, so one call can end the invulnerability without 600 steps.
    player->unscheduleAll();
    player->itemUpdate(10.1f);
    for (size_t i = 0; i < player->getFrameCount(); ++i)
        EXPECT_EQ(player->getFrame(i)->getColor(), normal);
    player->underAttack(50);
    EXPECT_LT(player->getCurData().nHP, hp);
}

TEST_F(PowerUpTest, TwoItemsEndingTogetherLeaveOnePlaceholderForOneFrame) {
    CPlayerSprite* player = addFighter();
    ASSERT_TRUE(player);
    player->addItem(ITEM_SUPER_GUN);
    player->addItem(ITEM_SIDE_BULLET);
    // Stops 0.1 s short of the end, so the next update carries both items past 10 s together. The
    // shots so far are cleared, which leaves only those of the ending frame to be counted.
    player->itemUpdate(9.9f);
    clearShots();
    player->itemUpdate(0.2f);
    // One entry of kind ITEM_NONE stands for both ended items and goes with the next update. Code
    // that reads the list must expect it there.
    EXPECT_EQ(player->getItems(), std::vector<int>{ITEM_NONE});
    EXPECT_EQ(childrenTagged(TAG_PLAYER_BULLET).size(), 0u) << "no shot on the ending frame";
    player->itemUpdate(kDt);
    EXPECT_TRUE(player->getItems().empty());
    runItems(player, 30);
    EXPECT_EQ(childrenTagged(TAG_PLAYER_BULLET).size(), 0u);
}

TEST_F(PowerUpTest, WingmenFlyInBesideTheFighterAndAwayWhenTheirTimeIsUp) {
    CPlayerSprite* player = addFighter(0, {240, 160});
    ASSERT_TRUE(player);
    player->addItem(ITEM_WING_MAN);
    const std::vector<eng::Sprite*> pair = test::wingmenOf(player);
    ASSERT_EQ(pair.size(), 2u);
    eng::Sprite* left = pair[0];
    eng::Sprite* right = pair[1];
    EXPECT_TRUE(global().isExistWingman());
    EXPECT_EQ(left->getParent(), player);
    EXPECT_EQ(right->getParent(), player);
    EXPECT_FLOAT_EQ(left->getScale(), 0.8f);
    EXPECT_EQ(left->getChildren().size(), 1u) << "its shadow";
    // Just off the lower corners of the screen, in the fighter's coordinates.
    expectNear(left->getPosition(), {-25 - 240, -27.5f - 160}, "left start");
    expectNear(right->getPosition(), {25 + 480 - 240, -27.5f - 160}, "right start");
    engine.step(90);
    // Across the 25-point body the middle is 12.5, so the stations at -12.5 and 37.5 lie 25 points
    // to either side of it.
    expectNear(left->getPosition(), {-12.5f, -27.5f}, "left station");
    expectNear(right->getPosition(), {37.5f, -27.5f}, "right station");

    // Their guns fire from where they are.
    player->itemUpdate(kDt);
    std::vector<eng::Node*> shots = childrenTagged(TAG_PLAYER_BULLET);
    ASSERT_EQ(shots.size(), 2u);
    // The bullets belong to the layer, so the wingman's place is turned into screen points: half a
    // body is taken off the fighter's x, giving 215 and 265.
    expectNear(shots[0]->getPosition(), {240 - 12.5f - 12.5f, 160 - 27.5f}, "left gun");
    expectNear(shots[1]->getPosition(), {240 + 37.5f - 12.5f, 160 - 27.5f}, "right gun");

    // One frame of item time has already run, so 13 s more passes the end and sends the pair away.
    player->itemUpdate(13.0f);
    EXPECT_FALSE(player->isExistItem(ITEM_WING_MAN));
    // The fighter lets go of the wingmen when they are gone. These references keep the sprites
    // alive, so that their last position and their parent can still be read.
    eng::RefPtr<eng::Sprite> keepLeft(left), keepRight(right);
    // The flight out takes 90 frames. One frame before its end the wingmen are still children of
    // the fighter and the flag is still set; both change with the last frame.
    engine.step(89);
    EXPECT_EQ(left->getParent(), player) << "still flying away";
    EXPECT_TRUE(global().isExistWingman());
    engine.step(1);
    expectNear(left->getPosition(), {-480, -480}, "left exit");
    expectNear(right->getPosition(), {480, -480}, "right exit");
    EXPECT_EQ(left->getParent(), nullptr);
    EXPECT_EQ(right->getParent(), nullptr);
    EXPECT_TRUE(left->getChildren().empty());
    EXPECT_TRUE(test::wingmenOf(player).empty());
    EXPECT_FALSE(global().isExistWingman());
}

TEST_F(PowerUpTest, ANewPairWhileTheOldOneFliesAwayKeepsItsPlaceAndTheFlag) {
    CPlayerSprite* player = addFighter();
    ASSERT_TRUE(player);
    player->addItem(ITEM_WING_MAN);
    const std::vector<eng::Sprite*> oldPair = test::wingmenOf(player);
    ASSERT_EQ(oldPair.size(), 2u);
    // Weak references do not keep the sprites alive: they turn null once the old pair is
    // destroyed, which is what the test waits for.
    eng::WeakRef<eng::Sprite> oldLeft(oldPair[0]);
    eng::WeakRef<eng::Sprite> oldRight(oldPair[1]);
    player->itemUpdate(13.1f);
    player->itemUpdate(kDt);
    engine.step(45); // the old pair is half-way out
    player->addItem(ITEM_WING_MAN);
    std::vector<eng::Sprite*> newPair;
    // For a while both pairs are children of the fighter, so the new one is found by leaving out
    // the two sprites already known.
    for (eng::Sprite* wingman : test::wingmenOf(player))
        if (wingman != oldLeft.get() && wingman != oldRight.get())
            newPair.push_back(wingman);
    ASSERT_EQ(newPair.size(), 2u) << "a new pair beside the departing one";
    eng::Sprite* newLeft = newPair[0];
    eng::Sprite* newRight = newPair[1];
    // With the 45 frames before, 95 have passed, more than the 90 of the flight out.
    engine.step(50); // the old pair's flight is over
    EXPECT_EQ(oldLeft.get(), nullptr) << "the departed pair is gone";
    EXPECT_EQ(oldRight.get(), nullptr);
    EXPECT_EQ(test::wingmenOf(player), (std::vector<eng::Sprite*>{newLeft, newRight}));
    // The old pair clears the flag when it leaves only if no other pair is there; clearing it now
    // would offer wingmen to a fighter that has them.
    EXPECT_TRUE(global().isExistWingman());
    player->itemUpdate(kDt);
    EXPECT_EQ(childrenTagged(TAG_PLAYER_BULLET).size(), 2u) << "the new pair fires";
}

TEST_F(PowerUpTest, AFighterLostWithItsWingmenKeepsTheFlagUntilALaterPairHasComeAndGone) {
    // Asked for ITEM_NONE, createItem chooses a kind itself. One wingman item among 200 tries
    // proves that they are offered; 200 tries without one is taken to mean that they are not.
    auto dropTableOffersWingmen = [] {
        for (int i = 0; i < 200; ++i)
            if (CItemSprite* pickup = CItemSprite::createItem(ITEM_NONE))
                if (pickup->getKind() == ITEM_WING_MAN)
                    return true;
        return false;
    };
    struct Case {
        const char* name;
        float runFor; // seconds of the wingman item before the fatal hit
        std::vector<int> drops;
    } const cases[] = {
        {"flying beside it", 1.0f, {ITEM_WING_MAN, ITEM_FIRE_DEFAULT}},
        // Their time is up and they are on their way out: nothing of them drops.
        {"flying away", 13.1f, {ITEM_FIRE_DEFAULT}},
    };
    for (const Case& c : cases) {
        global().setIsWingman(false);
        CPlayerSprite* player = addFighter(0, {200, 300});
        ASSERT_TRUE(player);
        player->addItem(ITEM_WING_MAN);
        player->itemUpdate(c.runFor);
        // After 13.1 s this extra frame also clears any placeholder, so the fighter is hit with
        // nothing of the item left in its list.
        player->itemUpdate(kDt);
        player->underAttack(100000);
        ASSERT_TRUE(player->isDead()) << c.name;
        std::vector<int> drops;
        // Loops over a copy of the child list, because removing a pickup changes the layer's own
        // list.
        for (eng::Node* child : std::vector<eng::Node*>(layer->getChildren()))
            if (auto* item = dynamic_cast<CItemSprite*>(child)) {
                drops.push_back(item->getKind());
                item->removeFromParent();
            }
        EXPECT_EQ(drops, c.drops) << c.name;
        // The wreck is cleared away as the battle does it, its wingmen with
        // it: no pair has left, so the flag stays and no wingmen are offered.
        player->removeFromParent(true);
        // Longer than the 90 frames of a flight out, so a pair that was still going to clear the
        // flag would have done so by now.
        engine.step(100);
        EXPECT_TRUE(global().isExistWingman()) << c.name;
        EXPECT_FALSE(dropTableOffersWingmen()) << c.name;

        // A later pair comes and goes; then wingmen are offered again.
        CPlayerSprite* next = addFighter(0, {200, 300});
        ASSERT_TRUE(next);
        next->addItem(ITEM_WING_MAN);
        next->itemUpdate(13.1f);
        next->itemUpdate(kDt);
        // The later pair completes its 90-frame flight, and its departure is what clears the flag
        // left by the lost fighter.
        engine.step(95);
        EXPECT_FALSE(global().isExistWingman()) << c.name;
        EXPECT_TRUE(dropTableOffersWingmen()) << c.name;
        next->removeFromParent();
    }
}

// One drop for each running item, in the order they were collected, and then one power-up in any
// case. A fighter at level 2 therefore drops two power-ups: one for the running item and the one
// that is always added.
TEST_F(PowerUpTest, ADestroyedFighterDropsWhatItCarriedAndOnePowerUp) {
    struct Case {
        const char* name;
        std::vector<ITEM_KINDS> items;
        float runFor; // seconds of items before the hit
        std::vector<int> drops;
    } const cases[] = {
        {"nothing", {}, 0, {ITEM_FIRE_DEFAULT}},
        {"super gun and shield",
         {ITEM_SUPER_GUN, ITEM_SHIELD_TAKEN},
         0,
         {ITEM_SUPER_GUN, ITEM_SHIELD_TAKEN, ITEM_FIRE_DEFAULT}},
        {"level 2",
         {ITEM_FIRE_DEFAULT, ITEM_FIRE_DEFAULT},
         0,
         {ITEM_FIRE_DEFAULT, ITEM_FIRE_DEFAULT}},
        // Two items that ended together leave a placeholder: nothing of it drops.
        {"ended items", {ITEM_SUPER_GUN, ITEM_SIDE_BULLET}, 10.5f, {ITEM_FIRE_DEFAULT}},
    };
    for (const Case& c : cases) {
        // The held item belongs to the game and not to the fighter, so it is neither dropped nor
        // lost with it.
        global().setHoldItem(ITEM_IRON_CURTAIN);
        CPlayerSprite* player = addFighter(0, {200, 300});
        ASSERT_TRUE(player);
        for (ITEM_KINDS kind : c.items)
            player->addItem(kind);
        if (c.runFor > 0)
            player->itemUpdate(c.runFor);
        player->underAttack(100000);
        ASSERT_TRUE(player->isDead()) << c.name;
        // The pickups are gathered first and removed in a second loop, so the layer's child list
        // does not change while it is being read.
        std::vector<CItemSprite*> items;
        for (eng::Node* child : layer->getChildren())
            if (auto* item = dynamic_cast<CItemSprite*>(child))
                items.push_back(item);
        std::vector<int> drops;
        for (CItemSprite* item : items) {
            drops.push_back(item->getKind());
            expectNear(item->getPosition(), {200, 300}, c.name);
            EXPECT_EQ(item->getLocalZOrder(), CItemSprite::ITEM_Z);
            item->removeFromParent();
        }
        EXPECT_EQ(drops, c.drops) << c.name;
        EXPECT_EQ(global().getHoldItem(), ITEM_IRON_CURTAIN) << "the held item stays";
        player->removeFromParent();
    }
}

TEST_F(PowerUpTest, AWonMissionEndsEveryItem) {
    CPlayerSprite* player = addFighter();
    ASSERT_TRUE(player);
    // Taken before the invulnerability tints the pictures, to compare with after it has ended.
    const eng::Color3 normal = player->getFrame(0)->getColor();
    for (ITEM_KINDS kind : {ITEM_FIRE_DEFAULT, ITEM_FIRE_DEFAULT, ITEM_SHIELD_TAKEN,
                            ITEM_IRON_CURTAIN, ITEM_WING_MAN})
        player->addItem(kind);
    ASSERT_EQ(player->getPowerLevel(), 2);
    const std::vector<eng::Sprite*> pair = test::wingmenOf(player);
    ASSERT_EQ(pair.size(), 2u);
    eng::WeakRef<eng::Sprite> left(pair[0]);
    // Ends the items at once, without waiting for their times. The gun goes back to level 1, not
    // 0, because the first level is kept for good.
    player->setAutoFly();
    EXPECT_TRUE(player->getItems().empty());
    EXPECT_EQ(player->getPowerLevel(), 1);
    EXPECT_FALSE(shield(player)->isVisible());
    EXPECT_EQ(player->getFrame(0)->getColor(), normal);
    // The wingmen are not cut off with their item: they fly out over 90 frames, and only then is
    // the sprite destroyed and the flag cleared.
    engine.step(95);
    EXPECT_EQ(left.get(), nullptr) << "the wingmen flew away";
    EXPECT_FALSE(global().isExistWingman());
}

} // namespace
