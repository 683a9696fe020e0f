// Helicopters: the descent, the aim-and-fire passes, the climb out, ramming,
// hits, death with score and badges, and the top band.

#include "combat/combat_stage.h"

#include "battle/CAssess.h"
#include "combat/CItemSprite.h"
#include "common/scene_graph.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Pi / 180. Node rotations are in degrees and clockwise, while rotatedAround() takes radians
// counter-clockwise, so a heading also needs its sign turned.
constexpr float kRadPerDeg = 0.017453292f;

// Adds a passive target and a recorder of enemy shots to the combat stage. run() may be called
// more than once in a test: shots from an earlier call are remembered and not reported again.
class HelicopterTest : public test::CombatStage {
protected:
    /// A fighter away from the helicopters' paths that only stands as a target.
    CPlayerSprite* addTarget(eng::Vec2 pos = {240, 100}) {
        CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, pos);
        // A fighter that could not be made is handed back as null, for the caller's assertion to
        // catch.
        if (player)
            player->unscheduleAll();
        return player;
    }

    // One entry per frame on which shots appeared; frames without any leave no entry, so the
    // number of volleys is the number of firings.
    struct Volley {
        float time;                  ///< seconds from the start of the run
        std::vector<CBullet*> shots; ///< made on that frame
    };

    /// Steps `frames` frames and gathers the enemy shots of each frame.
    std::vector<Volley> run(int frames) {
        std::vector<Volley> volleys;
        // Counts from 1 because the time is taken after the step: a shot found after the first
        // step gets 1/60 s.
        for (int frame = 1; frame <= frames; ++frame) {
            engine.step(1);
            // Shots made in an action call-back may have flown one update
            // already: anything not seen before is new. Kept alive, so no
            // address comes back for a later shot.
            std::vector<CBullet*> shots;
            for (eng::Node* child : childrenTagged(TAG_ENEMY_BULLET))
                if (m_seen.insert(child).second) {
                    // Holds a reference even after the shot leaves the layer. Without it the
                    // memory could be reused for a later shot, whose address would already be in
                    // the set and which would then be missed.
                    keep.emplace_back(child);
                    shots.push_back(static_cast<CBullet*>(child));
                }
            if (!shots.empty())
                volleys.push_back({frame / 60.0f, shots});
        }
        return volleys;
    }

private:
    // Identifies shots by address alone, which works only as long as run() keeps every one of them
    // alive.
    std::set<eng::Node*> m_seen;
};

/// (0, -1) turned clockwise by `degrees`.
eng::Vec2 noseAt(float degrees) {
    // At 0 degrees the nose points down the screen. Clockwise from there, 90 degrees gives (-1,
    // 0), to the left, and 180 gives straight up.
    return eng::Vec2{0, -1}.rotatedAround({}, -degrees * kRadPerDeg);
}

// Checks the parts before any step, then the one-second descent at its half and its end.
TEST_F(HelicopterTest, BuildsBodyRotorAndShadowAndDropsIntoTheScreen) {
    struct Case {
        ENEMY_KINDS kind;
        int hp;
        const char* body;
        int passes; // begun on entering
    } const cases[] = {{ENEMY_HELI_GUNSHIP, 450, "NPC_Plane07.png", 0},
                       {ENEMY_HELI_ROCKET, 200, "NPC_Plane08.png", 1}};
    for (const Case& c : cases) {
        CHelicopterSprite* heli = addHeli(c.kind, {160, 800});
        ASSERT_TRUE(heli);
        EXPECT_EQ(heli->getTag(), TAG_HELICOPTER);
        EXPECT_EQ(heli->getContentSize(), (eng::Size{38, 96}));
        EXPECT_EQ(heli->getHP(), c.hp);
        EXPECT_EQ(heli->getState(), CHelicopterSprite::HELI_STATE_AIM);
        // The rocket carrier starts with one pass already counted, the gunship with none. That
        // fits the later tests, where the carrier fires three times and the gunship four.
        EXPECT_EQ(heli->getFirePasses(), c.passes);
        eng::Sprite* body = test::findByFrame<eng::Sprite>(heli, c.body);
        ASSERT_NE(body, nullptr) << c.body;
        eng::Sprite* rotor = test::findByFrame<eng::Sprite>(heli, "Propeller.png");
        ASSERT_NE(rotor, nullptr);
        // Being a child of the body, the rotor moves and turns with it. The shadow belongs to the
        // layer instead and has to be placed separately.
        EXPECT_EQ(rotor->getParent(), body);
        EXPECT_FLOAT_EQ(rotor->getPositionY(), body->getContentSize().height * 0.36f);
        eng::Sprite* shadow = heli->getShadow();
        keep.emplace_back(shadow); // looked at after the helicopter removed it
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->getParent(), layer);
        EXPECT_EQ(shadow->getLocalZOrder(), CHelicopterSprite::SHADOW_Z);
        EXPECT_FLOAT_EQ(shadow->getScale(), 0.8f);

        engine.step(30);
        EXPECT_NEAR(heli->getPositionY(), 800 - 120, 0.5f); // half of the 240-point drop
        EXPECT_NEAR(rotor->getRotation(), 90, 0.01f);       // 180 degrees a second
        const eng::Rect box = heli->getBoundingBox();
        // 38 is the content width, added to the lower left corner of the box. The helicopter drops
        // 240 / 60 = 4 points a frame, so this small tolerance shows that the shadow is placed for
        // the current frame, not the one before.
        EXPECT_NEAR(shadow->getPositionX(), box.origin.x + 38, 1e-3f);
        EXPECT_NEAR(shadow->getPositionY(), box.origin.y, 1e-3f);
        engine.step(30);
        EXPECT_NEAR(heli->getPositionY(), 560, 0.01f);
        EXPECT_FLOAT_EQ(heli->getPositionX(), 160);
        heli->removeFromParent(true);
        // The shadow lies on the layer, so it is taken off separately to leave nothing for the
        // next case.
        shadow->removeFromParent(true);
    }
}

// Follows a whole visit in one run: 1 s down, four passes of 0.75 s up to 4 s, then 1 s to turn
// and 1.5 s to climb make 6.5 s. The 392 frames stepped are two more than that.
TEST_F(HelicopterTest, GunshipFiresFourPassesOfTwoFansThenClimbsOut) {
    CPlayerSprite* player = addTarget({400, 100});
    ASSERT_TRUE(player);
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, {160, 800});
    ASSERT_TRUE(heli);
    eng::Sprite* shadow = heli->getShadow();
    keep.emplace_back(shadow); // looked at after the helicopter removed it

    const std::vector<Volley> volleys = run(6 * 60 + 32);
    // 1 s descent; each pass a 0.5 s turn, a fan, 0.25 s, a fan.
    const float want[] = {1.5f, 1.75f, 2.25f, 2.5f, 3.0f, 3.25f, 3.75f, 4.0f};
    ASSERT_EQ(volleys.size(), 8u);
    for (size_t i = 0; i < volleys.size(); ++i) {
        // One and a half frames of tolerance, since each action in the sequence can only end on a
        // whole frame.
        EXPECT_NEAR(volleys[i].time, want[i], 1.5f / 60) << "volley " << i;
        ASSERT_EQ(volleys[i].shots.size(), 3u);
        for (CBullet* b : volleys[i].shots) {
            EXPECT_EQ(b->getData().nKind, BULLET_03);
            EXPECT_EQ(b->getLocalZOrder(), CHelicopterSprite::BULLET_Z);
        }
    }
    // Every pass after a fresh turn toward the fighter.
    const eng::Vec2 aim = (player->getPosition() - eng::Vec2{160, 560}).normalized();
    // The first shell of a fan goes straight down the nose. Its direction and the aim are both
    // unit vectors, so their product is 1 only when they agree; a side shell, 25 degrees off,
    // would give about 0.906.
    EXPECT_NEAR(volleys.back().shots[0]->getData().direction.dot(aim), 1.0f, 1e-4f);
    // Then 1 s to turn nose up and 1.5 s to the top edge: gone at 6.5 s,
    // shadow and all, without score.
    EXPECT_EQ(heli->getParent(), nullptr);
    EXPECT_EQ(shadow->getParent(), nullptr);
    EXPECT_EQ(heli->getState(), CHelicopterSprite::HELI_STATE_FINISHED);
    // The turn may end at -180 as well as 180. Adding 720 before the remainder makes both come out
    // as 180, nose up: -180 + 720 = 540, and 540 - 360 = 180.
    EXPECT_NEAR(std::fmod(heli->getRotation() + 720.0f, 360.0f), 180, 0.01f);
    EXPECT_FLOAT_EQ(heli->getPositionY(), 800);
    EXPECT_EQ(global().getCurScore(), 0);
}

// A pass is a 0.5 s turn, one rocket and a 1 s pause. After the 1 s descent the rockets leave at
// 1.5, 3 and 4.5 s, and the last pause ends at 5.5 s. The 490 frames run just past the expected
// end at 8 s.
TEST_F(HelicopterTest, RocketCarrierLaunchesThreeRocketsAtOneSecondPauses) {
    ASSERT_TRUE(addTarget());
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_ROCKET, {320, 800});
    ASSERT_TRUE(heli);
    const std::vector<Volley> volleys = run(8 * 60 + 10);
    const float want[] = {1.5f, 3.0f, 4.5f};
    ASSERT_EQ(volleys.size(), 3u);
    for (size_t i = 0; i < volleys.size(); ++i) {
        EXPECT_NEAR(volleys[i].time, want[i], 1.5f / 60) << "rocket " << i;
        ASSERT_EQ(volleys[i].shots.size(), 1u);
        EXPECT_EQ(volleys[i].shots[0]->getData().nKind, BULLET_TRACK_ROCKET);
    }
    // 1 s turn and 1.5 s climb after the last 1 s pause: gone at 8 s.
    EXPECT_EQ(heli->getParent(), nullptr);
}

// Calls fireBullet() directly to check one volley apart from the timing, at headings that include
// a negative one and one past 180 degrees.
TEST_F(HelicopterTest, AVolleyIsAFanOfThreeDownTheNoseOrOneRocket) {
    CHelicopterSprite* gunship = addHeli(ENEMY_HELI_GUNSHIP, {200, 500});
    CHelicopterSprite* carrier = addHeli(ENEMY_HELI_ROCKET, {300, 500});
    ASSERT_TRUE(gunship && carrier);
    // With its actions stopped the helicopter keeps the heading set below and cannot fire on its
    // own in between.
    gunship->stopAllActions();
    carrier->stopAllActions();
    for (float rotation : {0.0f, 30.0f, 200.0f, -75.0f}) {
        gunship->setRotation(rotation);
        gunship->fireBullet();
        const std::vector<CBullet*> fan = newBullets(TAG_ENEMY_BULLET);
        ASSERT_EQ(fan.size(), 3u);
        // Down the nose, then 25 degrees counter-clockwise and clockwise of it.
        const float turns[] = {0, 25, -25};
        for (int i = 0; i < 3; ++i) {
            // Positive angles turn counter-clockwise here, so 25 is the second shell and -25 the
            // third.
            const eng::Vec2 want = noseAt(rotation).rotatedAround({}, turns[i] * kRadPerDeg);
            const BULLET_DATA& d = fan[i]->getData();
            EXPECT_NEAR(d.direction.x, want.x, 1e-4f) << rotation << " shell " << i;
            EXPECT_NEAR(d.direction.y, want.y, 1e-4f) << rotation << " shell " << i;
            EXPECT_EQ(d.nKind, BULLET_03);
            EXPECT_FLOAT_EQ(d.fSpeed, 300);
            EXPECT_EQ(d.nAttack, 13);
            // The shells start at the helicopter's own position, not at the tip of the nose.
            EXPECT_EQ(fan[i]->getPosition(), gunship->getPosition());
        }
        // Clears the fan so that the next heading starts with no shells on the layer.
        for (CBullet* b : fan)
            b->removeFromParent(true);
    }
    carrier->fireBullet();
    const std::vector<CBullet*> rockets = newBullets(TAG_ENEMY_BULLET);
    ASSERT_EQ(rockets.size(), 1u);
    const BULLET_DATA& d = rockets[0]->getData();
    EXPECT_EQ(d.nKind, BULLET_TRACK_ROCKET);
    EXPECT_FLOAT_EQ(d.fSpeed, 200);
    // Unlike a shell, the rocket does not leave down the nose, which points down the screen, but
    // level to the left. Its attack of 26 is twice a shell's 13.
    EXPECT_EQ(d.direction, (eng::Vec2{-1, 0}));
    EXPECT_EQ(d.nAttack, 26);
    EXPECT_EQ(rockets[0]->getPosition(), carrier->getPosition());
    EXPECT_EQ(rockets[0]->getLocalZOrder(), CHelicopterSprite::BULLET_Z);
}

// Takes the 450 hit points off exactly, then one more. Only the hit that goes below 0 kills, and
// hits after that change nothing.
TEST_F(HelicopterTest, SurvivesExactlyItsHitPointsThenDiesOnceWithScoreCountAndBadges) {
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, {240, 500});
    ASSERT_TRUE(heli);
    heli->underAttack(400);
    heli->underAttack(50); // exactly 0 left: still flies
    EXPECT_EQ(heli->getHP(), 0);
    EXPECT_EQ(heli->getState(), CHelicopterSprite::HELI_STATE_AIM);
    eng::Sprite* body = test::findByFrame<eng::Sprite>(heli, "NPC_Plane07.png");
    ASSERT_NE(body, nullptr);
    // The red is put on the body sprite, while isNormalColor() is asked of the helicopter; both
    // have to return to normal.
    EXPECT_EQ(body->getColor(), (eng::Color3{255, 0, 0}));
    engine.step(7);
    EXPECT_TRUE(heli->isNormalColor());
    EXPECT_EQ(body->getColor(), (eng::Color3{255, 255, 255}));

    eng::Sprite* shadow = heli->getShadow();
    keep.emplace_back(shadow); // looked at after the helicopter removed it
    ASSERT_TRUE(shadow);
    // Taken right before the fatal hit, because the helicopter is still descending and the badges
    // are expected where it was destroyed.
    const eng::Vec2 at = heli->getPosition();
    heli->underAttack(1);
    EXPECT_EQ(heli->getState(), CHelicopterSprite::HELI_STATE_EXPLODING);
    EXPECT_FALSE(heli->isCheck());
    // Only the body is hidden; the helicopter itself stays on the layer until its explosion has
    // played.
    EXPECT_FALSE(body->isVisible());
    EXPECT_EQ(heli->getShadow(), nullptr);
    EXPECT_EQ(shadow->getParent(), nullptr);
    heli->underAttack(1000);
    EXPECT_EQ(global().getCurScore(), 100);
    EXPECT_EQ(global().getDesAirScoreByIndex(ENEMY_HELI_GUNSHIP), 1);
    EXPECT_EQ(engine.audio().count("playEffect", "sounds/Explode02.ogg"), 1u);
    std::vector<CAssess*> badges;
    for (eng::Node* child : layer->getChildren())
        if (auto* badge = dynamic_cast<CAssess*>(child)) {
            EXPECT_EQ(child->getLocalZOrder(), CHelicopterSprite::BADGE_Z);
            badges.push_back(badge);
        }
    ASSERT_EQ(badges.size(), 2u);
    // The first badge may be kind 0 or 1. The second is always kind 3 and sits 48 points higher,
    // half the helicopter's height of 96.
    EXPECT_LE(badges[0]->getAssessData().nKind, 1);
    EXPECT_EQ(badges[0]->getAssessData().pos, at);
    EXPECT_EQ(badges[1]->getAssessData().nKind, 3);
    EXPECT_EQ(badges[1]->getAssessData().pos, (eng::Vec2{at.x, at.y + 48}));
    // Explode01 plays for 1 s, then the helicopter is removed.
    engine.step(62);
    EXPECT_EQ(heli->getParent(), nullptr);
    EXPECT_EQ(global().getCurScore(), 100);
}

// Frame 75 is 1.25 s: the descent took 1 s and the first turn of 0.5 s is half done. The first fan
// would follow at 1.5 s, so the 300 frames after the kill would show it if the sequence still ran.
TEST_F(HelicopterTest, DestroyedInMidTurnStopsTurningAndNeverFiresAgain) {
    ASSERT_TRUE(addTarget({400, 100}));
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, {160, 800});
    ASSERT_TRUE(heli);
    engine.step(75); // a quarter of a second into the first turn
    const float turning = heli->getRotation();
    // Proves that the helicopter really was turning; otherwise an unchanged heading below would
    // mean nothing.
    EXPECT_NE(turning, 0.0f);
    heli->underAttack(1000);
    const eng::Vec2 at = heli->getPosition();
    EXPECT_TRUE(run(300).empty());
    EXPECT_FLOAT_EQ(heli->getRotation(), turning);
    EXPECT_EQ(heli->getParent(), nullptr);
    EXPECT_EQ(heli->getPosition(), at);
}

TEST_F(HelicopterTest, RammingCostsTheFighterDamagePlusAThousandAndSparesTheHelicopter) {
    // The fighter as built is lost to the first ram; one with health to
    // spare shows what a ram takes: 13 + 1000 less its armour.
    for (const bool spare : {false, true}) {
        SCOPED_TRACE(spare ? "with health to spare" : "as built");
        CPlayerSprite* player = addTarget({240, 560});
        ASSERT_TRUE(player);
        PLAYER_DATA data = player->getCurData();
        // Armour is taken off the sum of damage and extra, once.
        const int loss = 13 + 1000 - data.nArmor;
        // The first round relies on the ram being fatal to the fighter as built; if its hit points
        // ever exceeded the loss, the round would test nothing.
        ASSERT_LT(data.nHP, loss);
        if (spare) {
            data.nHP = 100 * loss;
            // The data was changed in a local copy and has to be written back to the fighter.
            player->setCurData(data);
        }
        const int health = player->getCurData().nHP;
        CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, {240, 800});
        ASSERT_TRUE(heli);
        int frames = 0;
        // The helicopter comes down 4 points a frame and reaches the fighter's height after 60.
        // Stopping at the first loss of health makes sure that exactly one ram is measured.
        for (; frames < 60 && player->getCurData().nHP == health; ++frames)
            engine.step(1); // down onto the fighter
        ASSERT_LT(frames, 60) << "no ram";
        EXPECT_EQ(player->isDead(), !spare);
        // Health stops at 0 and does not go negative, however large the loss.
        EXPECT_EQ(player->getCurData().nHP, spare ? health - loss : 0);
        EXPECT_EQ(heli->getHP(), 450);
        EXPECT_TRUE(heli->isNormalColor());
        // Relies on the order of the states: those before HELI_STATE_EXPLODING are the ones of a
        // helicopter still in flight.
        EXPECT_LT(heli->getState(), CHelicopterSprite::HELI_STATE_EXPLODING);
        EXPECT_EQ(global().getCurScore(), 0);
        heli->removeFromParent();
        player->removeFromParent();
    }
}

// First follows the rocket carrier down from 800 to 560 and back up, comparing isCheck() with the
// height on every frame, then tries real shots on a helicopter held still.
TEST_F(HelicopterTest, OnlyHittableBelowTheTopBandUpToTheEndOfTheClimb) {
    ASSERT_TRUE(addTarget());
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_ROCKET, {240, 800});
    ASSERT_TRUE(heli);
    EXPECT_FALSE(heli->isCheck()); // above the band at the start
    bool seenHittable = false, seenUnhittableAgain = false;
    for (int frame = 0; frame < 8 * 60 && heli->getParent(); ++frame) {
        engine.step(1);
        // The last step takes the helicopter off the layer, and from then on its height no longer
        // decides whether it can be hit.
        if (!heli->getParent())
            break;
        const float y = heli->getBoundingBox().center().y;
        EXPECT_EQ(heli->isCheck(), y < 725) << "at y " << y;
        seenHittable |= heli->isCheck();
        // Set only when the helicopter was hittable before, so it records the way back into the
        // band and not the start above it. Without the two flags the loop would also pass if the
        // line at 725 were never crossed.
        seenUnhittableAgain |= seenHittable && !heli->isCheck();
    }
    EXPECT_TRUE(seenHittable);
    EXPECT_TRUE(seenUnhittableAgain);

    // A player shot in the band passes; the super bomb does not ask.
    CHelicopterSprite* high = addHeli(ENEMY_HELI_GUNSHIP, {240, 790});
    ASSERT_TRUE(high);
    // Holds the helicopter in place, so that only the heights set by the test decide the outcome.
    high->unscheduleAll();
    high->stopAllActions();
    // A shot with speed 0 and attack 30 stays right on the helicopter. In the band it takes
    // nothing; the second one, at y = 500, takes 450 - 30 = 420.
    CBullet* bullet =
        addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 30), BULLET_01, {240, 790});
    ASSERT_TRUE(bullet);
    engine.step(1);
    EXPECT_EQ(high->getHP(), 450);
    high->setPositionY(500);
    ASSERT_TRUE(
        addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 30), BULLET_01, {240, 500}));
    engine.step(1);
    EXPECT_EQ(high->getHP(), 420);
    high->setPositionY(790);
    // underAttack() does not look at the height, so a direct call kills even inside the band.
    high->underAttack(1000);
    EXPECT_EQ(high->getState(), CHelicopterSprite::HELI_STATE_EXPLODING);
}

// Kills one helicopter after another until a drop closes the gate, at most 30. Each new pickup is
// counted and removed, so it cannot be counted again after the next kill.
TEST_F(HelicopterTest, AKillDropsAPickupAtMostOncePerSixSeconds) {
    global().upDateGameTime(100);
    int drops = 0, kills = 0;
    while (global().isDropItem() && kills < 30) {
        CHelicopterSprite* heli = addHeli(ENEMY_HELI_ROCKET, {240, 400});
        ASSERT_TRUE(heli);
        heli->underAttack(1000);
        engine.step(61); // the explosion (1 s) and its end
        ++kills;
        for (eng::Node* child : layer->getChildren())
            if (dynamic_cast<CItemSprite*>(child)) {
                ++drops;
                EXPECT_EQ(child->getLocalZOrder(), CHelicopterSprite::PICKUP_Z);
                child->removeFromParent(true);
            }
    }
    // Exactly one: the loop ends with the first drop, and 0 would mean that the limit of 30 was
    // reached without any.
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(global().isDropItem());
}

// The wrong kinds come first, while the pictures are still loaded, so null can only be due to the
// kind. Emptying the shared picture cache has to come last, because after it even a valid kind
// builds nothing.
TEST_F(HelicopterTest, OtherKindsOrMissingPicturesBuildNothing) {
    FLY_DATA fly;
    fly.startPos = {240, 800};
    EXPECT_EQ(CHelicopterSprite::createHeli(ENEMY_PLANE_01, fly), nullptr);
    EXPECT_EQ(CHelicopterSprite::createHeli(static_cast<ENEMY_KINDS>(42), fly), nullptr);
    eng::SpriteFrameCache::get().removeAll();
    EXPECT_EQ(CHelicopterSprite::createHeli(ENEMY_HELI_GUNSHIP, fly), nullptr);
}

} // namespace
