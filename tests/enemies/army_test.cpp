// Ground units: scrolling with the map, turrets, hatches, bursts, hits,
// death with score and badges, wrecks and pickups.

#include "combat/combat_stage.h"

#include "battle/CAssess.h"
#include "combat/CItemSprite.h"
#include "common/scene_graph.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives ground units through a stepped engine and checks them from outside: position, pictures,
// bullets, score and what is left in the layer. Sixty steps make one second, so waits are written
// as frame counts on either side of a deadline. A unit's parts are looked up by the picture they
// show, and that search ignores visibility, so hidden hulls and wrecks are found too. Tests that
// need a fixed aim stop the fighter's schedules first. Loops over several kinds remove the unit
// before building the next one, because the layer is shared within a test.
class ArmyTest : public test::CombatStage {
protected:
    /// Picture `n` of the unit's series "NPC_Tank<image>_<n>.png".
    static std::string tankFrame(const CArmySprite* unit, int n) {
        // Image 5 with picture 3 gives "NPC_Tank05_03.png"; both numbers are padded to two digits
        // to match the names in the frame cache.
        char name[48];
        std::snprintf(name, sizeof name, "NPC_Tank%02d_%02d.png", unit->getArmyData().nImage, n);
        return name;
    }
    /// The body (picture 1, or 2 for the other skin), the turret (picture 3), and the wreck
    /// (picture 4, or 5 for the other skin).
    static eng::Sprite* body(CArmySprite* unit) {
        // Picking the picture by skin means a hull with the wrong skin is not found and comes back
        // null. A hidden hull is still found, which the death test needs to ask whether it is
        // visible.
        return test::findByFrame<eng::Sprite>(unit, tankFrame(unit, unit->isAltSkin() ? 2 : 1));
    }
    static eng::Sprite* turret(CArmySprite* unit) {
        return test::findByFrame<eng::Sprite>(unit, tankFrame(unit, 3));
    }
    static eng::Sprite* wreck(CArmySprite* unit) {
        // Picture 4 is tried first, then 5, without asking for the skin, so a unit with either
        // wreck picture passes. Null comes back when neither is among its sprites.
        if (eng::Sprite* w = test::findByFrame<eng::Sprite>(unit, tankFrame(unit, 4)))
            return w;
        return test::findByFrame<eng::Sprite>(unit, tankFrame(unit, 5));
    }
    /// The hatch of the units that have one: a fourth picture over the body,
    /// the wreck and the blast; null on the others.
    static eng::Sprite* cap(CArmySprite* unit) {
        // The hatch changes its picture while it opens, so it cannot be looked up by one frame
        // name; its place as the last of exactly four children identifies it. The turret does not
        // count here because it is a child of the hull.
        const std::vector<eng::Node*>& children = unit->getChildren();
        return children.size() == 4 ? dynamic_cast<eng::Sprite*>(children[3]) : nullptr;
    }

    /// Seconds from now of each enemy shot fired over `seconds`.
    std::vector<float> shotTimes(float seconds, std::vector<CBullet*>* shots = nullptr) {
        std::vector<float> times;
        // The cast drops a part frame: 9.8 s becomes 588 steps.
        const int frames = static_cast<int>(seconds * 60);
        for (int frame = 1; frame <= frames; ++frame) {
            // Stepping one frame at a time dates a shot to 1/60 s. A shell first seen after step
            // 150 is recorded at 2.5 s; one longer step would give several shots the same time.
            engine.step(1);
            for (CBullet* b : newBullets(TAG_ENEMY_BULLET)) {
                times.push_back(frame / 60.0f);
                keep.emplace_back(b); // it may hit the fighter before it is looked at
                if (shots)
                    shots->push_back(b);
            }
        }
        return times;
    }
};

constexpr float kSpeed = 110.0f; // points per second of every kind
// One engine step in seconds. Multiplied by kSpeed it gives the 1.83 points a unit travels in a
// frame.
constexpr float kStep = 1.0f / 60.0f;

/// The badges now in the layer.
std::vector<CAssess*> badgesIn(eng::Node* layer) {
    // The layer's child order is kept, and the death test relies on it when it reads the first
    // badge as the one at the unit and the second as the one above it.
    std::vector<CAssess*> out;
    for (eng::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == CArmySprite::BADGE_Z)
            if (auto* badge = dynamic_cast<CAssess*>(child))
                out.push_back(badge);
    return out;
}

// What one kind must look like when built. The turret's place is a share of the hull, so it is
// multiplied by the hull's size before comparing, while the pivot is compared as it stands.
struct KindCase {
    ARMY_KINDS kind;
    bool hatch;
    bool aims;
    eng::Vec2 place;  // turret on the body, share of the body size
    eng::Vec2 anchor; // turret pivot
};

// Kinds 03 and 04 begin with a closed hatch; 07 and 08 have turrets that never turn and are
// mounted and pivoted at the centre.
const KindCase kKinds[] = {
    {ARMY_UNIT_01, false, true, {0.5f, 0.4f}, {0.5f, 0.75f}},
    {ARMY_UNIT_02, false, true, {0.5f, 0.5f}, {0.5f, 0.714f}},
    {ARMY_UNIT_03, true, true, {0.75f, 0.7f}, {0.5f, 0.78f}},
    {ARMY_UNIT_04, true, true, {0.75f, 0.5f}, {0.5f, 0.68f}},
    {ARMY_UNIT_05, false, true, {0.55f, 0.5f}, {0.5f, 0.7f}},
    {ARMY_UNIT_06, false, true, {0.5f, 0.5f}, {0.5f, 0.7f}},
    {ARMY_UNIT_07, false, false, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {ARMY_UNIT_08, false, false, {0.5f, 0.5f}, {0.5f, 0.5f}},
};

TEST_F(ArmyTest, EachKindScrollsWithTheMapAndTurnsItsTurretOnlyIfItAims) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {100, 160});
    ASSERT_TRUE(player);
    // With its schedules stopped the fighter stays put, so the angle worked out after the sixty
    // steps refers to the same target the turret followed.
    player->unscheduleAll();
    for (const KindCase& c : kKinds) {
        CArmySprite* unit = addArmy(c.kind, {300, 600});
        ASSERT_TRUE(unit) << "kind " << c.kind;
        EXPECT_EQ(unit->getTag(), TAG_ARMY);
        EXPECT_EQ(unit->getContentSize(), (eng::Size{98, 176}));
        EXPECT_EQ(unit->getArmyData().nImage, c.kind + 1);
        EXPECT_EQ(unit->getHP(), 200);
        eng::Sprite* hull = body(unit);
        ASSERT_NE(hull, nullptr) << "kind " << c.kind;
        eng::Sprite* gun = turret(unit);
        ASSERT_NE(gun, nullptr) << "kind " << c.kind;
        EXPECT_EQ(gun->getParent(), hull);
        EXPECT_EQ(gun->getAnchorPoint(), c.anchor) << "kind " << c.kind;
        EXPECT_FLOAT_EQ(gun->getPositionX(), hull->getContentSize().width * c.place.x);
        EXPECT_FLOAT_EQ(gun->getPositionY(), hull->getContentSize().height * c.place.y);
        // The wreck is part of the unit from the start and merely hidden, so death has to show it
        // rather than build it.
        EXPECT_FALSE(wreck(unit)->isVisible());
        EXPECT_EQ(cap(unit) != nullptr, c.hatch) << "kind " << c.kind;
        EXPECT_EQ(unit->getState(),
                  c.hatch ? CArmySprite::ARMY_STATE_HATCH : CArmySprite::ARMY_STATE_ACTIVE);

        // One second of travel at 110 points per second takes the unit from 600 to 490.
        engine.step(60);
        EXPECT_NEAR(unit->getPositionY(), 600 - kSpeed, 0.05f) << "kind " << c.kind;
        EXPECT_FLOAT_EQ(unit->getPositionX(), 300);
        // Headings count from straight up, but a turret at rotation 0 points down, hence the extra
        // half turn. A fighter straight below has heading 180, which becomes a full turn.
        const float aimed =
            CBullet::headingOf(player->getPosition() - unit->getPosition()) + 180.0f;
        // The aim of the last update, one frame's travel (1.8 points) ago.
        EXPECT_NEAR(gun->getRotation(), c.aims ? aimed : 0.0f, 0.2f) << "kind " << c.kind;
        unit->removeFromParent(true);
    }
}

TEST_F(ArmyTest, TurretPointsItsBarrelAtTheFighterAllRoundTheCompass) {
    // For the fighter at (500, 200) and the unit at (300, 400) the line runs 200 right and 200
    // down: heading 135, and half a turn more gives 315.
    struct Case {
        eng::Vec2 player;
        float rotation; // turret, degrees clockwise from pointing down
    } const cases[] = {
        {{300, 100}, 360}, // straight below
        {{300, 900}, 180}, // straight above
        {{500, 400}, 270}, // level to the right
        {{100, 400}, 90},  // level to the left
        {{500, 200}, 315}, // below right
        {{100, 600}, 135}, // above left
    };
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {0, 0});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    for (const Case& c : cases) {
        CArmySprite* unit = addArmy(ARMY_UNIT_05, {300, 400});
        ASSERT_TRUE(unit);
        player->setPosition(c.player);
        engine.step(1); // aims from (300, 400), then moves on
        // Angles a full turn apart must compare equal. Adding 720 keeps the dividend positive for
        // negative rotations: -45 becomes 675, and the remainder is 315. The expected 360 is
        // reduced to 0 in the same way.
        const float a = std::fmod(turret(unit)->getRotation() + 720.0f, 360.0f);
        EXPECT_NEAR(a, std::fmod(c.rotation, 360.0f), 0.5f) << c.player.x << "," << c.player.y;
        unit->removeFromParent(true);
    }
}

TEST_F(ArmyTest, HatchUnitsNeitherFireNorTakeShotsUntilTheHatchIsOpen) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 100});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    for (ARMY_KINDS kind : {ARMY_UNIT_03, ARMY_UNIT_04}) {
        // The unit starts far above the screen, and it is moved down to 400 later to show that the
        // hatch, not the height, keeps it from being a target.
        CArmySprite* unit = addArmy(kind, {240, 2000});
        ASSERT_TRUE(unit);
        // Frames 10 to 16 at 0.2 s each: the hatch is open after 1.4 s.
        engine.step(83);
        EXPECT_EQ(unit->getState(), CArmySprite::ARMY_STATE_HATCH);
        EXPECT_FALSE(unit->isCheck());
        unit->setPositionY(400); // on screen: still not a target
        EXPECT_FALSE(unit->isCheck());
        EXPECT_TRUE(newBullets(TAG_ENEMY_BULLET).empty());
        // Step 84 falls on 1.4 s exactly. Checking after 83 and again after 85 leaves a frame on
        // either side for rounding in the animation's clock.
        engine.step(2);
        EXPECT_EQ(unit->getState(), CArmySprite::ARMY_STATE_ACTIVE);
        EXPECT_TRUE(unit->isCheck());
        char open[32];
        std::snprintf(open, sizeof open, "NPC_Tank%02d_16.png", kind + 1);
        // The hatch must keep the last picture of its animation rather than vanish or return to
        // the first.
        EXPECT_TRUE(cap(unit)->isFrameDisplayed(eng::SpriteFrameCache::get().getFrame(open)));
        unit->removeFromParent(true);
    }
}

void expectTimes(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    // A size mismatch returns from this helper before the loop can index past the shorter list.
    // The calling test carries on, since a fatal assertion leaves just the function it stands in.
    ASSERT_EQ(got.size(), want.size()) << what;
    // The tolerance is one and a half frames, 0.025 s, enough for a timer that fires one step
    // early or late.
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1.5f / 60) << what << " shot " << i;
}

TEST_F(ArmyTest, BurstsAreThreeShellsThenPairsEveryThreeSeconds) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {100, 100});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    // Three shells half a second apart, then pairs that start at 6 and 9 s. For the hatch unit
    // everything shifts by the opening time, so its first shell is due at 3.9 s.
    const std::vector<float> rhythm = {2.5f, 3.0f, 3.5f, 6.0f, 6.5f, 9.0f, 9.5f};
    struct Case {
        ARMY_KINDS kind;
        float activeAt; // seconds from creation until it is in action
    } const cases[] = {{ARMY_UNIT_01, 0}, {ARMY_UNIT_04, 1.4f}, {ARMY_UNIT_07, 0}};
    for (const Case& c : cases) {
        // High enough to stay on the layer for the whole ten seconds.
        CArmySprite* unit = addArmy(c.kind, {300, 1400});
        ASSERT_TRUE(unit);
        std::vector<CBullet*> shots;
        // The window closes 0.3 s after the last expected shell at 9.5 s, so an extra shell half a
        // second later would fall outside, while a stray one earlier would break the count.
        const std::vector<float> times = shotTimes(9.8f + c.activeAt, &shots);
        std::vector<float> want;
        for (float t : rhythm)
            want.push_back(t + c.activeAt);
        expectTimes(times, want, "shells");
        for (CBullet* b : shots) {
            EXPECT_EQ(b->getData().nKind, BULLET_03);
            EXPECT_FLOAT_EQ(b->getData().fSpeed, 300);
            EXPECT_EQ(b->getData().nAttack, 13);
            EXPECT_NEAR(b->getData().direction.length(), 1.0f, 1e-5f);
            EXPECT_EQ(b->getLocalZOrder(), CArmySprite::BULLET_Z);
        }
        // Shells are children of the layer and outlive the unit that fired them, so they are
        // cleared separately before the next kind begins.
        unit->removeFromParent(true);
        for (eng::Node* n : childrenTagged(TAG_ENEMY_BULLET))
            n->removeFromParent(true);
    }
}

TEST_F(ArmyTest, ShellsLeaveTheBarrelEndAimedAtTheFighter) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {60, 100});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    // One kind that turns its turret and one that does not: both must aim the shell at the
    // fighter, but they differ in where it leaves the barrel.
    for (ARMY_KINDS kind : {ARMY_UNIT_06, ARMY_UNIT_08}) {
        CArmySprite* unit = addArmy(kind, {300, 900});
        ASSERT_TRUE(unit);
        CBullet* shell = nullptr;
        eng::Vec2 from;
        for (int frame = 0; frame < 200 && !shell; ++frame) {
            // The position is read before the step because the unit fires from there and then
            // moves on. Reading it afterwards would be off by 1.83 points, far beyond the 0.01
            // allowed below.
            from = unit->getPosition();
            engine.step(1);
            std::vector<CBullet*> fresh = newBullets(TAG_ENEMY_BULLET);
            if (!fresh.empty())
                shell = fresh.front();
        }
        ASSERT_TRUE(shell) << "kind " << kind;
        // This equals the barrel's length because a new shell has not flown yet in the step that
        // created it; at 300 points per second one step would add 5 points.
        const eng::Vec2 offset = shell->getPosition() - from;
        EXPECT_NEAR(offset.length(), CArmySprite::MUZZLE_LENGTH, 0.01f);
        // The expected direction is taken from the unit's centre, not from the muzzle, for the
        // fixed turret as well.
        const eng::Vec2 aim = (player->getPosition() - from).normalized();
        EXPECT_NEAR(shell->getData().direction.x, aim.x, 1e-4f);
        EXPECT_NEAR(shell->getData().direction.y, aim.y, 1e-4f);
        if (kind == ARMY_UNIT_08) {
            // A fixed turret fires straight down from 48 points below the centre.
            EXPECT_NEAR(offset.x, 0, 1e-4f);
            EXPECT_NEAR(offset.y, -48, 1e-4f);
        } else {
            // Along the barrel, which points at the fighter (a frame ago).
            EXPECT_GT(offset.normalized().dot(aim), 0.9999f);
        }
        unit->removeFromParent(true);
    }
}

TEST_F(ArmyTest, RocketCarrierLaunchesOneRocketPerBurstAndNoShells) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {100, 100});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    CArmySprite* unit = addArmy(ARMY_UNIT_02, {300, 1400});
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->isAltSkin());
    std::vector<CBullet*> shots;
    const std::vector<float> times = shotTimes(10.0f, &shots);
    // Rockets come at the moments when the shell rhythm has the last shell of a burst: 3.5, 6.5
    // and 9.5 s.
    expectTimes(times, {3.5f, 6.5f, 9.5f}, "rockets");
    for (CBullet* b : shots) {
        EXPECT_EQ(b->getData().nKind, BULLET_TRACK_ROCKET);
        EXPECT_FLOAT_EQ(b->getData().fSpeed, 200);
        EXPECT_EQ(b->getData().nAttack, 26);
    }
}

TEST_F(ArmyTest, SurvivesExactlyItsHitPointsThenDiesOnceWithScoreCountAndBadges) {
    CArmySprite* unit = addArmy(ARMY_UNIT_05, {240, 400});
    ASSERT_TRUE(unit);
    // 200 less 150 less 50 leaves 0, and a unit with 0 left is still in action; dying takes a hit
    // for more than what remains.
    unit->underAttack(150);
    unit->underAttack(50); // exactly 0 left: still stands
    EXPECT_EQ(unit->getHP(), 0);
    EXPECT_EQ(unit->getState(), CArmySprite::ARMY_STATE_ACTIVE);
    EXPECT_FALSE(unit->isNormalColor());
    EXPECT_EQ(turret(unit)->getColor(), (eng::Color3{255, 0, 0}));
    engine.step(7); // the flash lasts a little over 0.1 s
    EXPECT_TRUE(unit->isNormalColor());
    EXPECT_EQ(turret(unit)->getColor(), (eng::Color3{255, 255, 255}));
    EXPECT_EQ(global().getCurScore(), 0);

    // Taken before the killing blow, and no step follows, so the badges can be compared with the
    // exact spot.
    const eng::Vec2 at = unit->getPosition();
    unit->underAttack(1);
    EXPECT_EQ(unit->getState(), CArmySprite::ARMY_STATE_EXPLODING);
    // The overkill point is not stored: hit points stop at 0 instead of going to -1.
    EXPECT_EQ(unit->getHP(), 0);
    EXPECT_FALSE(unit->isCheck());
    EXPECT_FALSE(body(unit)->isVisible());
    EXPECT_TRUE(wreck(unit)->isVisible());
    for (int i = 0; i < 3; ++i)
        unit->underAttack(1000); // further hits change nothing
    EXPECT_EQ(global().getCurScore(), 100);
    EXPECT_EQ(global().getDesArmyScoreByIndex(ARMY_UNIT_05), 1);
    EXPECT_EQ(global().getDesArmyScoreByIndex(ARMY_UNIT_01), 0);
    EXPECT_EQ(engine.audio().count("playEffect", "sounds/Explode02.ogg"), 1u);
    std::vector<CAssess*> badges = badgesIn(layer);
    ASSERT_EQ(badges.size(), 2u);
    // The first badge may be kind 0 or 1, so the test accepts both.
    EXPECT_LE(badges[0]->getAssessData().nKind, 1);
    EXPECT_EQ(badges[0]->getAssessData().pos, at);
    EXPECT_EQ(badges[1]->getAssessData().nKind, 3);
    // 88 is half the unit's height of 176, which puts the second badge at its upper edge.
    EXPECT_EQ(badges[1]->getAssessData().pos, (eng::Vec2{at.x, at.y + 88}));
}

TEST_F(ArmyTest, WreckScrollsOnAndLeavesBelowTheScreenAsDoesASurvivor) {
    CArmySprite* wreck = addArmy(ARMY_UNIT_06, {200, 300});
    CArmySprite* survivor = addArmy(ARMY_UNIT_07, {300, 300});
    ASSERT_TRUE(wreck && survivor);
    wreck->underAttack(1000);
    // The explosion (1 s) ends well within 3.5 s; the wreck keeps the map's pace.
    engine.step(210);
    EXPECT_EQ(wreck->getState(), CArmySprite::ARMY_STATE_WRECK);
    // 3.5 s at 110 points per second is 385 points, so both units stand at -85. Equal values show
    // that exploding does not slow the scrolling.
    EXPECT_NEAR(wreck->getPositionY(), 300 - 3.5f * kSpeed, 0.1f);
    EXPECT_NEAR(survivor->getPositionY(), 300 - 3.5f * kSpeed, 0.1f);
    ASSERT_TRUE(wreck->getParent());
    // From y = -85 the line at -88 is two frames away; removed one update later.
    engine.step(2);
    EXPECT_TRUE(wreck->getParent());
    engine.step(2);
    EXPECT_EQ(wreck->getParent(), nullptr);
    EXPECT_EQ(survivor->getParent(), nullptr);
    // A unit that leaves the screen unharmed ends in the wreck state too, so that state alone does
    // not mean a kill; the score and the count tell the two apart.
    EXPECT_EQ(survivor->getState(), CArmySprite::ARMY_STATE_WRECK);
    // Only the destroyed one scored.
    EXPECT_EQ(global().getCurScore(), 100);
    EXPECT_EQ(global().getDesArmyScoreByIndex(ARMY_UNIT_07), 0);
}

TEST_F(ArmyTest, PlayerShotsHitOnlyActiveUnitsBelowTheTopBand) {
    // The heights 724 and 726 bracket the lower edge of the band where units cannot be hit, and
    // the last row shows that a closed hatch protects at any height that would otherwise count.
    struct Case {
        ARMY_KINDS kind;
        float y;
        bool hit;
    } const cases[] = {
        {ARMY_UNIT_01, 400, true},
        {ARMY_UNIT_01, 724, true},
        {ARMY_UNIT_01, 726, false},
        {ARMY_UNIT_03, 400, false}, // hatch still opening
    };
    for (const Case& c : cases) {
        // The start lies one frame's travel higher, so the step that follows brings the unit to
        // the height under test: 401.83 becomes 400.
        CArmySprite* unit = addArmy(c.kind, {240, c.y + kSpeed * kStep});
        ASSERT_TRUE(unit);
        engine.step(1); // now at c.y
        CBullet* bullet =
            addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 30), BULLET_01, {240, c.y});
        ASSERT_TRUE(bullet);
        unit->unscheduleAll(); // keep it where it is
        engine.step(1);
        // A hit takes the bullet's 30 points from 200.
        EXPECT_EQ(unit->getHP(), c.hit ? 170 : 200) << "kind " << c.kind << " at " << c.y;
        // A spent bullet may be waiting for removal or already off the layer, depending on how far
        // its clean-up got, so either counts as a hit.
        EXPECT_EQ(bullet->getState() == CBullet::BULLET_STATE_REMOVE ||
                      bullet->getParent() == nullptr,
                  c.hit);
        unit->removeFromParent(true);
        bullet->removeFromParent(true);
    }
}

TEST_F(ArmyTest, BombedWhileTheHatchOpensStaysAWreck) {
    CArmySprite* unit = addArmy(ARMY_UNIT_03, {240, 1500});
    ASSERT_TRUE(unit);
    // Six steps are 0.1 s, well inside the 1.4 s opening. The explosion and the hatch animation
    // then overlap, and the explosion ends first.
    engine.step(6);
    unit->underAttack(1000); // the super bomb asks no isCheck
    EXPECT_EQ(unit->getState(), CArmySprite::ARMY_STATE_EXPLODING);
    EXPECT_FALSE(cap(unit)->isVisible());
    engine.step(70); // the explosion ends at 1.1 s
    EXPECT_EQ(unit->getState(), CArmySprite::ARMY_STATE_WRECK);
    engine.step(30); // the hatch animation would have ended at 1.4 s
    // The end of the opening normally puts a unit into action; here it must not revive the wreck.
    EXPECT_EQ(unit->getState(), CArmySprite::ARMY_STATE_WRECK);
    EXPECT_FALSE(unit->isCheck());
    EXPECT_TRUE(newBullets(TAG_ENEMY_BULLET).empty());
    EXPECT_EQ(global().getCurScore(), 100);
}

TEST_F(ArmyTest, AKillDropsAPickupAtMostOncePerSixSeconds) {
    global().upDateGameTime(100);
    int drops = 0, kills = 0;
    // A kill need not drop anything, so units are destroyed until a drop closes the gate. The
    // limit of 30 ends the loop if none ever comes, and the count of drops then fails.
    while (global().isDropItem() && kills < 30) {
        CArmySprite* unit = addArmy(ARMY_UNIT_01, {240, 400});
        ASSERT_TRUE(unit);
        unit->underAttack(1000);
        engine.step(62); // the explosion (1 s) and its end
        EXPECT_EQ(unit->getState(), CArmySprite::ARMY_STATE_WRECK);
        ++kills;
        for (eng::Node* child : layer->getChildren())
            if (dynamic_cast<CItemSprite*>(child)) {
                ++drops;
                EXPECT_EQ(child->getLocalZOrder(), CArmySprite::PICKUP_Z);
                child->removeFromParent(true);
            }
    }
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(global().isDropItem());
    // This kill follows the drop by little more than a second, well inside the six.
    CArmySprite* late = addArmy(ARMY_UNIT_01, {240, 400});
    late->underAttack(1000);
    engine.step(62);
    for (eng::Node* child : layer->getChildren())
        EXPECT_FALSE(dynamic_cast<CItemSprite*>(child)) << "a drop within six seconds";
}

TEST_F(ArmyTest, MissingPicturesOrUnknownKindsBuildNothing) {
    LAND_DATA land;
    land.startPos = {240, 400};
    // 8 and -1 lie just outside the eight valid kinds. They are tried while the pictures are still
    // loaded, so the null results come from the kind and not from an empty cache.
    EXPECT_EQ(CArmySprite::createArmy(static_cast<ARMY_KINDS>(8), land), nullptr);
    EXPECT_EQ(CArmySprite::createArmy(static_cast<ARMY_KINDS>(-1), land), nullptr);
    eng::SpriteFrameCache::get().removeAll();
    EXPECT_EQ(CArmySprite::createArmy(ARMY_UNIT_01, land), nullptr);
}

} // namespace
