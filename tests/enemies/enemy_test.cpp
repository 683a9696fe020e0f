// Enemy aircraft: flight paths, weapons, mines, ramming, hits and death.

#include "combat/combat_stage.h"

#include <cmath>
#include <set>

namespace {

using test::CombatStage;
using EnemyTest = CombatStage;

// Uses the bounding box and not getPosition(), because a turning path is judged by where the
// picture ends up, not by the pivot it swings round.
eng::Vec2 centreOf(const eng::Node* n) {
    return n->getBoundingBox().center();
}

// The expected points follow from the geometry of each path. ATTITUDE_DIVE falls from 725 to -100,
// so its middle is (725 - 100) / 2 = 312.5. ATTITUDE_CURVE_IN_LEFT swings a quarter turn at radius
// 504 round (-100, 0): half way it is at 45 degrees, 504 x 0.7071 = 356.38 right and up, which
// gives (256.38, 356.38).
struct PathCase {
    int path;
    eng::Vec2 start;
    int frameOffset;  // shown frame from the middle one
    eng::Vec2 middle; // box centre half way (1.5 s)
    eng::Vec2 end;    // box centre at the end (3 s)
};

// Box centres: the turning paths swing round their pivot (the start point).
const PathCase kPaths[] = {
    {ATTITUDE_DIVE, {240, 725}, 0, {240, 312.5f}, {240, -100}},
    {ATTITUDE_CROSS_RIGHT, {-100, 562.5f}, 0, {240, 562.5f}, {580, 562.5f}},
    {ATTITUDE_CROSS_LEFT, {580, 562.5f}, 0, {240, 562.5f}, {-100, 562.5f}},
    {ATTITUDE_SLANT_RIGHT, {0, 725}, 3, {290, 312.5f}, {580, -100}},
    {ATTITUDE_SLANT_LEFT, {480, 725}, -3, {190, 312.5f}, {-100, -100}},
    {ATTITUDE_ARC_DOWN_LEFT, {-100, 362.5f}, -3, {236, 362.5f}, {-100, 26.5f}},
    {ATTITUDE_ARC_DOWN_RIGHT, {580, 362.5f}, 3, {244, 362.5f}, {580, 26.5f}},
    {ATTITUDE_ARC_UP_LEFT, {-100, 362.5f}, 3, {236, 362.5f}, {-100, 698.5f}},
    {ATTITUDE_ARC_UP_RIGHT, {580, 362.5f}, -3, {244, 362.5f}, {580, 698.5f}},
    {ATTITUDE_UTURN_FROM_LEFT, {240, 725}, 3, {240, 557}, {408, 725}},
    {ATTITUDE_UTURN_FROM_RIGHT, {240, 725}, -3, {240, 557}, {72, 725}},
    {ATTITUDE_CURVE_IN_LEFT, {-100, 0}, -2, {256.38f, 356.38f}, {404, 0}},
    {ATTITUDE_CURVE_IN_RIGHT, {580, 0}, 2, {223.62f, 356.38f}, {76, 0}},
    {ATTITUDE_CURVE_OUT_RIGHT, {580, 725}, 2, {283.02f, 428.02f}, {580, 305}},
    {ATTITUDE_CURVE_OUT_LEFT, {-100, 725}, -2, {196.98f, 428.02f}, {-100, 305}},
};

// Flies one aircraft at a time through its full 3 s: 90 + 89 + 1 = 180 frames at 60 a second. The
// split stops at the middle, one frame before the end and on the end itself.
TEST_F(EnemyTest, EachFixedPathPassesItsMiddleAndEndsWhereItShould) {
    for (const PathCase& c : kPaths) {
        CEnemySprite* e = addEnemy(ENEMY_PLANE_01, c.path, c.start);
        ASSERT_TRUE(e);
        // Integer division, so with an odd frame count this is the index of the exact middle
        // picture. The shown frame is read before any step, so the picture has to be right from
        // the spawn.
        const int middleFrame = static_cast<int>(e->getFrameCount() / 2);
        EXPECT_EQ(e->getCurFrame(), middleFrame + c.frameOffset) << "path " << c.path;
        engine.step(90);
        eng::Vec2 mid = centreOf(e);
        EXPECT_NEAR(mid.x, c.middle.x, 1.0f) << "path " << c.path;
        EXPECT_NEAR(mid.y, c.middle.y, 1.0f) << "path " << c.path;
        engine.step(89);
        eng::Vec2 last = centreOf(e);
        // One frame before the end: within one frame's travel of the end point.
        EXPECT_NEAR(last.x, c.end.x, 8.0f) << "path " << c.path;
        // The quickest paths here are the arcs of radius 336. Their second half is a quarter
        // circle of about 528 points in 90 frames, some 5.9 points a frame, which the tolerance of
        // 8 covers.
        EXPECT_NEAR(last.y, c.end.y, 8.0f) << "path " << c.path;
        // Confirms that there is a shadow just before the last step; without this the search for
        // leftovers below could pass with no shadow ever made.
        ASSERT_TRUE(e->getShadow());
        engine.step(1);
        // The path is over: gone, shadow and all, with no score.
        EXPECT_EQ(e->getParent(), nullptr) << "path " << c.path;
        EXPECT_TRUE(childrenTagged(TAG_ENEMY_PLANE).empty());
    }
    // Nothing clears the layer between the cases, so one search after the loop finds a shadow left
    // behind by any of the paths.
    for (eng::Node* child : layer->getChildren())
        EXPECT_NE(child->getLocalZOrder(), CEnemySprite::SHADOW_Z) << "a shadow was left";
    EXPECT_EQ(global().getCurScore(), 0);
}

// Covers the paths whose pace comes from the aircraft's kind and not from a fixed 3 s. Each case
// stops part of the way and compares the position with speed x time.
TEST_F(EnemyTest, PathsAtTheKindsSpeed) {
    struct Case {
        ENEMY_KINDS kind;
        int path;
        eng::Vec2 start;
        // Frames to fly before looking, at 60 a second. For the mine layer 420 frames are 7 s at
        // 630 / 14 = 45 points a second, 315 points, so x goes from 530 to 215. The mine covers
        // 300 points in 5 s and the heavy plane 500 in 3.33 s.
        int frames;
        eng::Vec2 at;
        float scale;
    } const cases[] = {
        // (600 + 100) / 50 = 14 s for the 630 points to x = -100.
        {ENEMY_MINE_LAYER, ATTITUDE_SWEEP_LEFT, {530, 600}, 420, {215, 600}, 1.0f},
        {ENEMY_MINE, ATTITUDE_MINE_FALL, {300, 500}, 300, {300, 200}, 1.0f},
        {ENEMY_HEAVY_PLANE, ATTITUDE_HEAVY_DIVE, {240, 900}, 200, {240, 400}, 1.5f},
        {ENEMY_PLANE_02, ATTITUDE_NONE, {200, 400}, 300, {200, 400}, 1.0f},
    };
    for (const Case& c : cases) {
        CEnemySprite* e = addEnemy(c.kind, c.path, c.start);
        ASSERT_TRUE(e);
        engine.step(c.frames);
        EXPECT_NEAR(e->getPositionX(), c.at.x, 1.0f) << "path " << c.path;
        EXPECT_NEAR(e->getPositionY(), c.at.y, 1.0f) << "path " << c.path;
        EXPECT_FLOAT_EQ(e->getScale(), c.scale);
        // Ends the flight by hand, since each case stops before its path is over and the aircraft
        // would otherwise still be there in the next one.
        e->finishCallback();
    }
}

// Separates two things a weapon does: taking a firing turn, which getShotCount() counts, and
// putting bullets on the layer, which newBullets() reports.
TEST_F(EnemyTest, SingleShotFiresAtMostOnceAndFanVolleyTenShots) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 100});
    ASSERT_TRUE(player);
    // Takes away the fighter's scheduled callbacks, so it stays a passive target for the whole run
    // and does not act on the aircraft being counted.
    player->unscheduleAll();
    std::vector<CEnemySprite*> singles;
    // The 40 aircraft stand from x = 20 to 449 at y = 650, inside the 480 by 665 area that
    // isInScene() accepts.
    for (int i = 0; i < 40; ++i)
        singles.push_back(
            addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {20.0f + 11.0f * i, 650}, WEAPON_SINGLE_SHOT));
    int shots = 0;
    for (int frame = 0; frame < 600; ++frame) {
        engine.step(1);
        // Summing per frame works because newBullets() hands out a bullet once; a bullet still
        // flying on the next frame is not counted again.
        shots += static_cast<int>(newBullets(TAG_ENEMY_BULLET).size());
    }
    // Each fired on its first update; about 60 % of them shot then, none later.
    for (CEnemySprite* e : singles)
        EXPECT_GE(e->getShotCount(), 3);
    // With 40 aircraft at 60 % the mean is 24 and the standard deviation about 3.1, so 12 to 36
    // leaves almost four deviations either side. The upper bound also fails if aircraft shoot
    // again on later turns.
    EXPECT_GE(shots, 12);
    EXPECT_LE(shots, 36);
    // The single-shot aircraft must be gone before the fan is added, because newBullets() does not
    // tell whose bullet it returns.
    for (CEnemySprite* e : singles)
        e->finishCallback();

    CEnemySprite* fan = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 650}, WEAPON_FAN_VOLLEY);
    ASSERT_TRUE(fan);
    engine.step(1);
    std::vector<CBullet*> volley = newBullets(TAG_ENEMY_BULLET);
    ASSERT_EQ(volley.size(), 10u);
    // The outer shots are the normalised forms of slopes with x = -0.8 and x = 0.64 against a y of
    // length 1: 0.8² + 1 = 1.64 and 0.64² + 1 = 1.4096. Ten shots between them fit a step of 0.16,
    // so the fan reaches further left than right.
    EXPECT_NEAR(volley.front()->getData().direction.x, -0.8f / std::sqrt(1.64f), 1e-4f);
    EXPECT_NEAR(volley.back()->getData().direction.x, 0.64f / std::sqrt(1.4096f), 1e-4f);
    EXPECT_FLOAT_EQ(volley.front()->getData().fSpeed, 400);
    // Ten more seconds hold several firing turns, so a volley that repeated would show up here.
    int later = 0;
    for (int frame = 0; frame < 600; ++frame) {
        engine.step(1);
        later += static_cast<int>(newBullets(TAG_ENEMY_BULLET).size());
    }
    EXPECT_EQ(later, 0);
}

// Measures the 60 % chance over 60 x 100 = 6000 aircraft, a sample large enough to tell it from
// nearby values such as 55 % or 65 %.
TEST_F(EnemyTest, SixOfTenSingleShotAircraftFire) {
    // The fixed seed makes the draws repeat from run to run, so a result outside the bounds points
    // to changed behaviour and not to bad luck.
    CommonUtil::setRandomSeed(4321);
    constexpr int BATCHES = 60, PER_BATCH = 100;
    int fired = 0;
    for (int batch = 0; batch < BATCHES; ++batch) {
        std::vector<CEnemySprite*> planes;
        for (int i = 0; i < PER_BATCH; ++i)
            planes.push_back(addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {20.0f + 4.4f * i, 650},
                                      WEAPON_SINGLE_SHOT));
        engine.step(1); // each decides on its first update
        fired += static_cast<int>(newBullets(TAG_ENEMY_BULLET).size());
        for (CEnemySprite* e : planes)
            e->finishCallback();
        for (eng::Node* shot : childrenTagged(TAG_ENEMY_BULLET))
            shot->removeFromParent(true);
        // Emptied at the end of the batch, once the pointers in planes are no longer read, so the
        // fixture's list does not grow through all 60 batches.
        keep.clear();
    }
    // 3600 of 6000 expected; three standard deviations (38) either side.
    EXPECT_GE(fired, 3486);
    // The deviation is sqrt(6000 x 0.6 x 0.4), about 38, and 3600 + 3 x 38 = 3714.
    EXPECT_LE(fired, 3714);
}

TEST_F(EnemyTest, FirstShotAndIntervalOfEachFiringPath) {
    // Frames from the spawn to the first shot and between the next ones, at
    // 60 frames per second (a timer strictly past its interval fires).
    struct Case {
        const char* name;
        ENEMY_KINDS kind;
        int path;
        eng::Vec2 start;
        // Both ends are inclusive. An interval of 1.1 s is 66 frames, and since the timer must be
        // strictly past it, rounding decides between frame 66 and 67; 0.8 s gives 48 or 49 in the
        // same way.
        int firstLo, firstHi; // frames to the first shot
        int gapLo, gapHi;     // frames between shots
    } const cases[] = {
        // Sweeping left: 1.1 s to the first shot, then every 1.1 s.
        {"sweep left", ENEMY_HEAVY_PLANE, ATTITUDE_SWEEP_LEFT, {530, 600}, 66, 67, 66, 67},
        // Heavy dive: at once, then every 0.8 s.
        {"heavy dive", ENEMY_HEAVY_PLANE, ATTITUDE_HEAVY_DIVE, {240, 900}, 1, 1, 48, 49},
        // Other paths: at once, then every 2 to 3 s (drawn per aircraft).
        {"dive", ENEMY_MINE_LAYER, ATTITUDE_DIVE, {240, 725}, 1, 1, 120, 181},
        {"standing", ENEMY_PLANE_01, ATTITUDE_NONE, {240, 500}, 1, 1, 120, 181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WEAPON_AIMED_REPEAT shoots at every turn, without the 60 % draw of the single shot, so
        // the gaps between bullets are the gaps between turns.
        CEnemySprite* e = addEnemy(c.kind, c.path, c.start, WEAPON_AIMED_REPEAT);
        ASSERT_TRUE(e);
        std::vector<int> shotFrames;
        // 400 frames are enough for three shots at the slowest pace, 1 + 2 x 181 = 363. The parent
        // check ends the loop when an aircraft finishes its path first.
        for (int frame = 1; frame <= 400 && shotFrames.size() < 3 && e->getParent(); ++frame) {
            engine.step(1);
            if (!newBullets(TAG_ENEMY_BULLET).empty())
                shotFrames.push_back(frame);
        }
        // Two shots give the one gap that the loop below needs. A third cannot be asked of the
        // dive, which lasts 180 frames while its third shot would come at frame 241 or later.
        ASSERT_GE(shotFrames.size(), 2u);
        EXPECT_GE(shotFrames[0], c.firstLo);
        EXPECT_LE(shotFrames[0], c.firstHi);
        for (size_t i = 1; i < shotFrames.size(); ++i) {
            EXPECT_GE(shotFrames[i] - shotFrames[i - 1], c.gapLo);
            EXPECT_LE(shotFrames[i] - shotFrames[i - 1], c.gapHi);
        }
        e->finishCallback();
        for (eng::Node* shot : childrenTagged(TAG_ENEMY_BULLET))
            shot->removeFromParent(true);
    }
}

// Follows the mission bonus into both the ram damage and the bullets, and checks the aim of each
// bullet as it appears.
TEST_F(EnemyTest, HeavyPlaneAimsAtTheFighterAtEveryFiringWithLevelDamage) {
    setMission(3);
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {100, 100});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    CEnemySprite* heavy =
        addEnemy(ENEMY_HEAVY_PLANE, ATTITUDE_NONE, {340, 600}, WEAPON_AIMED_REPEAT);
    ASSERT_TRUE(heavy);
    const int baseDamage = global().getDataByKind(ENEMY_HEAVY_PLANE).nDamage;
    EXPECT_EQ(heavy->getDamage(), baseDamage + 4); // level 3: + 2 x (3 - 1)
    // Hit points stay at the kind's own value; the mission bonus goes into damage alone.
    EXPECT_EQ(heavy->getHP(), global().getDataByKind(ENEMY_HEAVY_PLANE).nHP);
    int shots = 0;
    for (int frame = 0; frame < 600; ++frame) {
        engine.step(1);
        for (CBullet* b : newBullets(TAG_ENEMY_BULLET)) {
            ++shots;
            // The aim runs from the lower-left corner of the aircraft's box, not from its centre,
            // to the fighter's position. It can be worked out after the step because neither of
            // the two moves.
            eng::Vec2 aim = (player->getPosition() - heavy->getBoundingBox().origin).normalized();
            EXPECT_NEAR(b->getData().direction.x, aim.x, 1e-4f);
            EXPECT_NEAR(b->getData().direction.y, aim.y, 1e-4f);
            EXPECT_EQ(b->getData().nAttack, baseDamage + 8); // the bonus twice
        }
    }
    // Equal counts show that each firing turn produced exactly one bullet.
    EXPECT_EQ(shots, heavy->getShotCount());
    EXPECT_GE(shots, 4); // every 2 to 3 s over 10 s, the first at once
}

TEST_F(EnemyTest, MineLayerDropsNineMinesOnTheDropLines) {
    CEnemySprite* layerPlane =
        addEnemy(ENEMY_MINE_LAYER, ATTITUDE_SWEEP_LEFT, {530, 600}, WEAPON_MINE_LAYER);
    ASSERT_TRUE(layerPlane);
    std::vector<float> drops;
    std::set<eng::Node*> seen;
    // 12 s at 45 points a second take the aircraft from 530 to -10, past the last line at x = 48
    // after about 10.7 s, while its path of 14 s is still running.
    for (int frame = 0; frame < 12 * 60; ++frame) {
        engine.step(1);
        for (eng::Node* n : childrenTagged(TAG_ENEMY_PLANE)) {
            auto* mine = static_cast<CEnemySprite*>(n);
            // Mines carry the same tag as aircraft, so the layer itself is left out by pointer,
            // and the set lets each mine through on the first frame it is seen.
            if (mine != layerPlane && seen.insert(mine).second) {
                EXPECT_EQ(mine->getFlyData().nAttitude, ATTITUDE_MINE_FALL);
                EXPECT_EQ(mine->getEnemyData().nKind, ENEMY_MINE);
                EXPECT_EQ(mine->getLocalZOrder(), CEnemySprite::MINE_Z);
                drops.push_back(mine->getFlyData().startPos.x);
            }
        }
    }
    ASSERT_EQ(drops.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        // The lines run from 432 down to 48, 48 points apart. A mine drops on the first frame
        // strictly past its line, and one frame is 45 / 60 = 0.75 points, hence the margin of 1.
        const float line = 432.0f - 48.0f * i;
        EXPECT_LT(drops[i], line);
        EXPECT_GT(drops[i], line - 1.0f); // 45 points per second: within a frame
    }
    EXPECT_EQ(layerPlane->getShotCount(), 9);
}

// Starts at x = 300 with three lines already passed. The next, 288, is 12 points or about 16
// frames away, so the count must hold at 3 on the fourth frame.
TEST_F(EnemyTest, MineLayerStartingLateCatchesUpOneMinePerFrame) {
    CEnemySprite* layerPlane =
        addEnemy(ENEMY_MINE_LAYER, ATTITUDE_SWEEP_LEFT, {300, 600}, WEAPON_MINE_LAYER);
    ASSERT_TRUE(layerPlane);
    std::vector<int> counts;
    for (int frame = 0; frame < 4; ++frame) {
        engine.step(1);
        counts.push_back(layerPlane->getShotCount());
    }
    // Lines 432, 384 and 336 are behind it: one mine on each of three frames.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3}));
}

// Checks both sides of a ram: a living fighter loses hit points and gets the score, while an
// aircraft on top of a destroyed one flies on untouched.
TEST_F(EnemyTest, RammingDestroysTheAircraftWithCreditUnlessTheFighterIsDown) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    const int hp = player->getCurData().nHP;
    CEnemySprite* rammer = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {250, 180});
    ASSERT_TRUE(rammer);
    engine.step(1);
    EXPECT_EQ(rammer->getState(), CEnemySprite::ENEMY_STATE_EXPLODING);
    EXPECT_LT(player->getCurData().nHP, hp);
    EXPECT_EQ(global().getCurScore(), 50);
    EXPECT_EQ(global().getDesAirScoreByIndex(ENEMY_PLANE_01), 1);
    // Badges at the aircraft's position and half its height above.
    int badges = 0;
    for (eng::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == CEnemySprite::BADGE_Z)
            ++badges;
    EXPECT_EQ(badges, 2);

    // Far more than any armour can absorb: with at least 30 % getting through, 300000 points still
    // hit a fighter of 100.
    player->underAttack(1000000); // destroyed: exploding
    ASSERT_TRUE(player->isDead());
    // Placed exactly on the fighter, so the missing collision can only come from the fighter being
    // down and not from distance.
    CEnemySprite* late = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 160});
    engine.step(1);
    EXPECT_EQ(late->getState(), CEnemySprite::ENEMY_STATE_FLYING);
}

TEST_F(EnemyTest, RamDamageCarriesTheMissionsBonusThroughTheFightersArmour) {
    // The fighter has 100 hit points. A ram deals the kind's damage plus two
    // for every mission after the first; armour takes its own value off, but
    // never more than 70 % of the blow.
    struct Case {
        int mission;
        ENEMY_KINDS kind;
        int path;
        // Subtracted in full up to 70 % of the blow. In mission 7 the blow is 13 + 2 x 6 = 25 and
        // the limit 17.5, so armour 20 is cut back and 7.5, truncated to 7, gets through: 100 - 7
        // = 93. In mission 3, armour 5 is below the limit of 11.9 and 17 - 5 = 12 is lost.
        int armour;
        int hpLeft;
    } const cases[] = {
        {1, ENEMY_PLANE_01, ATTITUDE_NONE, 0, 87},    // 13
        {3, ENEMY_PLANE_02, ATTITUDE_NONE, 0, 83},    // 13 + 4
        {3, ENEMY_PLANE_01, ATTITUDE_NONE, 5, 88},    // 17 less 5
        {7, ENEMY_PLANE_04, ATTITUDE_NONE, 20, 93},   // 25: 30 % of it, 7
        {6, ENEMY_HEAVY_PLANE, ATTITUDE_NONE, 0, 63}, // 27 + 10
        {2, ENEMY_MINE, ATTITUDE_MINE_FALL, 0, 78},   // 20 + 2
        {5, ENEMY_MINE_LAYER, ATTITUDE_NONE, 3, 82},  // 13 + 8 less 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << ", kind " << c.kind);
        setMission(c.mission);
        CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
        ASSERT_TRUE(player);
        player->unscheduleAll();
        PLAYER_DATA data = player->getCurData();
        // The expected values are what remains of 100, so another starting total would make every
        // case meaningless.
        ASSERT_EQ(data.nHP, 100);
        data.nArmor = c.armour;
        // Writes the edited copy back; changing data alone would leave the fighter's armour as it
        // was.
        player->setCurData(data);
        CEnemySprite* rammer = addEnemy(c.kind, c.path, {245, 170});
        ASSERT_TRUE(rammer);
        engine.step(1);
        EXPECT_EQ(rammer->getState(), CEnemySprite::ENEMY_STATE_EXPLODING);
        EXPECT_EQ(player->getCurData().nHP, c.hpLeft);
        // Each case needs a fresh fighter with full hit points, and a second one at the same place
        // would also be rammed.
        player->removeFromParent();
    }
}

TEST_F(EnemyTest, IsInSceneNeedsTheCentreStrictlyInsideBelowTheBand) {
    struct Case {
        eng::Vec2 centre;
        bool inside;
    } const cases[] = {
        {{240, 400}, true},  {{240, 664}, true},  {{240, 665}, false}, {{1, 400}, true},
        {{0, 400}, false},   {{479, 400}, true},  {{480, 400}, false}, {{240, 0}, false},
        {{240, -50}, false}, {{600, 400}, false},
    };
    for (const Case& c : cases) {
        // No frame is stepped, so the answer depends on the placement alone. The cases pin open
        // bounds: x between 0 and 480, y between 0 and 665, with the edges themselves outside.
        CEnemySprite* e = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, c.centre);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->isInScene(), c.inside) << c.centre.x << "," << c.centre.y;
        // For an aircraft in flight, whether it can be hit follows directly from being in the
        // scene.
        EXPECT_EQ(e->isCheck(), c.inside);
        e->finishCallback();
    }
}

TEST_F(EnemyTest, HitsFlashRedAndOnlyTheFirstFatalHitCounts) {
    CEnemySprite* e = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 400});
    ASSERT_TRUE(e);
    e->underAttack(10); // exactly 0 left: still flying
    EXPECT_EQ(e->getHP(), 0);
    EXPECT_EQ(e->getState(), CEnemySprite::ENEMY_STATE_FLYING);
    EXPECT_FALSE(e->isNormalColor());
    engine.step(7); // the flash lasts a little over 0.1 s
    EXPECT_TRUE(e->isNormalColor());
    // Five fatal hits in a row must still pay once: the score stays 50, with one kill counted and
    // one explosion sound.
    for (int i = 0; i < 5; ++i)
        e->underAttack(1000); // the super bomb hits whatever the state
    EXPECT_EQ(e->getState(), CEnemySprite::ENEMY_STATE_EXPLODING);
    EXPECT_EQ(global().getCurScore(), 50);
    EXPECT_EQ(global().getDesAirScoreByIndex(ENEMY_PLANE_01), 1);
    EXPECT_EQ(engine.audio().count("playEffect", "sounds/Explode01.ogg"), 1u);
    // Two seconds let the explosion run out, after which the aircraft has left the layer and the
    // score is unchanged.
    engine.step(120);
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_EQ(global().getCurScore(), 50);
}

TEST_F(EnemyTest, ShadowFollowsTheBoxCornerAndTheTurnAndGoesWithTheKill) {
    struct Case {
        ENEMY_KINDS kind;
        int path;
        eng::Vec2 start;
        const char* picture;
    } const cases[] = {
        {ENEMY_PLANE_01, ATTITUDE_ARC_DOWN_LEFT, {-100, 362.5f}, "Shadow.png"},
        {ENEMY_HEAVY_PLANE, ATTITUDE_HEAVY_DIVE, {240, 700}, "Shadow.png"},
        {ENEMY_MINE, ATTITUDE_MINE_FALL, {300, 500}, "Shadow_Mine.png"},
    };
    for (const Case& c : cases) {
        CEnemySprite* e = addEnemy(c.kind, c.path, c.start, WEAPON_NONE);
        ASSERT_TRUE(e);
        // Long enough for the arc to have turned well away from its starting angle, so a shadow
        // that did not copy the rotation would be noticed.
        engine.step(40);
        eng::Sprite* shadow = e->getShadow();
        ASSERT_TRUE(shadow) << "path " << c.path;
        EXPECT_EQ(shadow->getParent(), layer)
            << "the shadow lies on the ground, not on the aircraft";
        EXPECT_EQ(shadow->getLocalZOrder(), CEnemySprite::SHADOW_Z);
        EXPECT_EQ(shadow->getSpriteFrame(), eng::SpriteFrameCache::get().getFrame(c.picture))
            << "path " << c.path;
        // The same for all three cases, even for the heavy plane, which itself flies this path at
        // scale 1.5.
        EXPECT_FLOAT_EQ(shadow->getScale(), 0.8f);
        // Placed before this frame's move: within one frame of the box corner.
        engine.step(1);
        const eng::Rect box = e->getBoundingBox();
        // The offset is the constant CONTENT_WIDTH and not the width of the current box, which
        // changes as the aircraft turns. The arc moves about 5.9 points a frame, just within the
        // tolerance of 6.
        EXPECT_NEAR(shadow->getPositionX(), box.origin.x + CEnemySprite::CONTENT_WIDTH, 6.0f);
        EXPECT_NEAR(shadow->getPositionY(), box.origin.y, 6.0f);
        // The arc makes half a turn in 180 frames, 1 degree a frame, so a shadow one frame behind
        // stays within 1.5.
        EXPECT_NEAR(shadow->getRotation(), e->getRotation(), 1.5f) << "path " << c.path;
        e->underAttack(1000);
        // Read with no step after the hit: the shadow goes at the moment of the kill, not when the
        // explosion ends.
        EXPECT_EQ(e->getShadow(), nullptr);
        for (eng::Node* child : layer->getChildren())
            EXPECT_NE(child->getLocalZOrder(), CEnemySprite::SHADOW_Z)
                << "a shot-down aircraft leaves no shadow";
        engine.step(120);
    }
}

TEST_F(EnemyTest, PickupDropsAreDecidedAtMostOncePerSixSeconds) {
    global().upDateGameTime(100);
    ASSERT_TRUE(global().isDropItem());
    // Each explosion's end drops with a chance of 0.6; the first drop blocks
    // the rest for six seconds of battle time.
    int kills = 0;
    // Repeats kills until one drops a pickup. The limit of 30 keeps the loop finite, and the
    // chance of 30 misses in a row, 0.4 to the power of 30, is negligible.
    while (global().isDropItem() && kills < 30) {
        CEnemySprite* e = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 400});
        e->underAttack(1000);
        // One second per kill, because the draw for a pickup happens when the explosion ends and
        // not when the hit lands.
        engine.step(60);
        ++kills;
    }
    EXPECT_FALSE(global().isDropItem());
    // 5.5 s is still short of the six, and the further 1.0 s below brings it to 6.5, so the two
    // checks stand on either side of the limit.
    global().upDateGameTime(5.5f);
    EXPECT_FALSE(global().isDropItem());
    global().upDateGameTime(1.0f);
    EXPECT_TRUE(global().isDropItem());
}

} // namespace
