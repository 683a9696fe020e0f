// The fighter's weapons: the burst cycle, main-gun patterns, the muzzle
// flash and the item weapons' damage.

#include "combat/combat_stage.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using test::CombatStage;
using WeaponsTest = CombatStage;

// The frame has to be in the sprite cache already, because the lookup result is dereferenced at
// once. originalSize is what a bullet's content size is compared with, and its width is the unit
// for the side offsets.
eng::Size pictureSize(const char* frame) {
    return eng::SpriteFrameCache::get().getFrame(frame)->originalSize();
}

// This test creates the fighter itself instead of using addActivePlayer, and leaves its timers
// running, because it measures the gun's own schedule from the fly-in onwards. At 60 frames a
// second four frames last 0.067 s, just short of the 0.07 s limit, and five last 0.083 s, hence a
// volley on every fifth frame of a burst.
TEST_F(WeaponsTest, BurstFiresThreeVolleysFiveFramesApartAndRestartsOnFrame26) {
    CPlayerSprite* player = CPlayerSprite::createPlayer(PLAYER_PLANE_01);
    ASSERT_TRUE(player);
    keep.emplace_back(player);
    layer->addChild(player, 42);
    // Frame 1 is the first frame under control (the fly-in ends in that frame).
    std::vector<int> volleys;
    int frame = 0;
    // Two limits apply: 200 steps in all, so a fly-in that never ends fails the comparison instead
    // of hanging, and 45 frames under control, enough for two full bursts (the last volley is due
    // on frame 40) but not for a third.
    for (int i = 0; i < 200 && frame < 45; ++i) {
        engine.step(1);
        // The state is read after the step, so the very step that hands over control already
        // counts as frame 1. Reading it before the step would shift every expected number by one.
        if (player->getCurState() != CPlayerSprite::PLAYER_STATE_ACTIVE)
            continue;
        ++frame;
        // A volley holds several bullets, but a frame is noted once, however many of them are new
        // in it.
        if (!newBullets(TAG_PLAYER_BULLET).empty())
            volleys.push_back(frame);
    }
    // The volley timer passes 0.07 s on the fifth frame; the burst pauses from
    // frame 17 and starts over on frame 26, with the timer's remainder kept.
    EXPECT_EQ(volleys, (std::vector<int>{5, 10, 15, 30, 35, 40}));
}

// Each power-up adds one pair outside the pairs already there and leaves the inner ones where they
// were. The vertical stagger is left to the pattern table in the next test.
TEST_F(WeaponsTest, KindZeroFiresTwoFourOrSixStraightShotsByPowerLevel) {
    struct Case {
        int powerUps;
        size_t count;
        const char* picture;
        // Offsets count from the fighter's x of 240. With a picture 8 wide, 0.75 would put the
        // shot at 240 + 0.75 * 8 = 246. The order matters, since shots are matched by index.
        std::vector<float> xOffsets; // in picture widths, in creation order
    } const cases[] = {
        {0, 2, "Bullet_01.png", {-0.25f, 0.25f}},
        {1, 4, "Bullet_01.png", {-0.25f, 0.25f, -0.75f, 0.75f}},
        {2, 6, "Bullet_02.png", {-0.25f, 0.25f, -0.75f, 0.75f, -1.25f, 1.25f}},
    };
    for (const Case& c : cases) {
        CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
        ASSERT_TRUE(player);
        // Stops the fighter's own timers, so that the only shots to count are those of the direct
        // fireVolley call below.
        player->unscheduleAll();
        for (int i = 0; i < c.powerUps; ++i)
            player->addPower();
        player->fireVolley();
        std::vector<CBullet*> shots = newBullets(TAG_PLAYER_BULLET);
        // This must stop the test on a mismatch: the loop below uses the shot's index to read
        // xOffsets, and a surplus shot would read past its end.
        ASSERT_EQ(shots.size(), c.count) << "power level " << c.powerUps;
        const eng::Size size = pictureSize(c.picture);
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i]->getContentSize(), size);
            EXPECT_NEAR(shots[i]->getPositionX(), 240 + c.xOffsets[i] * size.width, 1e-3f);
            // The attack is compared with the fighter's current data, not with a fixed number, so
            // rebalancing the fighter does not break this test.
            EXPECT_EQ(shots[i]->getData().nAttack, player->getCurData().nAttack);
            EXPECT_FLOAT_EQ(shots[i]->getData().fSpeed, 900);
            EXPECT_EQ(shots[i]->getData().direction, (eng::Vec2{0, 1}));
            EXPECT_EQ(shots[i]->getLocalZOrder(), CBullet::PLAYER_BULLET_Z);
        }
        // No engine step separates the cases, so shots left on the layer would still be new and
        // would be counted in the next volley.
        for (CBullet* b : shots)
            b->removeFromParent();
        player->removeFromParent();
    }
}

// Every main-gun pattern: kind, picture, speed, place and heading of each
// projectile in creation order, for the six fighters at the three levels.
TEST_F(WeaponsTest, EachFighterKindFiresItsPatternAtEachPowerLevel) {
    // D and M are markers, not angles. They lie far outside the real headings in the table, and
    // 1000 is exact in a float, so the check further down can compare them with ==.
    constexpr float D = 1000;  // the fan's swinging direction d
    constexpr float M = -1000; // d mirrored
    struct Row {
        float fx, fy; // offset in the projectile's widths and heights
        // Positive angles lean right and negative ones left, as CBullet::headingOf reports them.
        float angle;  // degrees from straight up, or D / M
        int kind;     // behaviour kind
        float param;
    };
    struct Case {
        PLAYER_KINDS plane;
        int level;
        const char* picture;
        float speed;
        std::vector<Row> rows;
    };
    // The straight pair, half a width to either side, which PLAYER_PLANE_03 and PLAYER_PLANE_06
    // fire at each level, with angled shots around it from level 1 on.
    const Row up0[] = {{-0.5f, 0, 0, 0, 0}, {0.5f, 0, 0, 0, 0}};
    // Each amplitude yields two shots from the same point, the right-hand one first. weave({90,
    // 45}) expands to right 90, left 90, right 45, left 45, and the gun must create them in that
    // order.
    auto weave = [](std::vector<float> amplitudes) {
        std::vector<Row> rows;
        for (float a : amplitudes) {
            rows.push_back({0, 0, 0, BULLET_SIN_RIGHT, a});
            rows.push_back({0, 0, 0, BULLET_SIN_LEFT, a});
        }
        return rows;
    };
    // Built like weave, but the two shots of a pair start half a width apart on their own sides,
    // and the parameter is the drift.
    auto crescent = [](std::vector<float> drifts) {
        std::vector<Row> rows;
        for (float a : drifts) {
            rows.push_back({0.5f, 0, 0, BULLET_CRESCENT_RIGHT, a});
            rows.push_back({-0.5f, 0, 0, BULLET_CRESCENT_LEFT, a});
        }
        return rows;
    };
    // Rows follow creation order, so reordering the shots inside a pattern fails here even if the
    // volley looks the same on screen. For PLAYER_PLANE_05 the M rows mirror the D rows: at level
    // 1 the offsets -0.5 and 1.5 become 0.5 and -1.5.
    const Case cases[] = {
        {PLAYER_PLANE_01, 0, "Bullet_01.png", 900, {{-0.25f, 0, 0, 0, 0}, {0.25f, 0, 0, 0, 0}}},
        {PLAYER_PLANE_01,
         1,
         "Bullet_01.png",
         900,
         {{-0.25f, 0, 0, 0, 0},
          {0.25f, 0, 0, 0, 0},
          {-0.75f, -0.33f, 0, 0, 0},
          {0.75f, -0.33f, 0, 0, 0}}},
        {PLAYER_PLANE_01,
         2,
         "Bullet_02.png",
         900,
         {{-0.25f, 0, 0, 0, 0},
          {0.25f, 0, 0, 0, 0},
          {-0.75f, -0.33f, 0, 0, 0},
          {0.75f, -0.33f, 0, 0, 0},
          {-1.25f, -0.66f, 0, 0, 0},
          {1.25f, -0.66f, 0, 0, 0}}},
        {PLAYER_PLANE_02, 0, "Bullet11_01.png", 450, weave({45})},
        {PLAYER_PLANE_02, 1, "Bullet11_01.png", 450, weave({90, 45})},
        {PLAYER_PLANE_02, 2, "Bullet11_01.png", 450, weave({45, 90, 150})},
        {PLAYER_PLANE_03, 0, "Bullet08_01.png", 900, {up0[0], up0[1]}},
        {PLAYER_PLANE_03,
         1,
         "Bullet08_01.png",
         900,
         {up0[0], up0[1], {-0.5f, -0.33f, -10.62f, 0, 0}, {0.5f, -0.33f, 10.62f, 0, 0}}},
        {PLAYER_PLANE_03,
         2,
         "Bullet08_01.png",
         900,
         {{-1.25f, -0.33f, -15.64f, 0, 0},
          {-0.25f, -0.33f, -9.09f, 0, 0},
          up0[0],
          up0[1],
          {0.25f, -0.33f, 9.09f, 0, 0},
          {1.25f, -0.33f, 15.64f, 0, 0}}},
        {PLAYER_PLANE_04, 0, "Bullet13_01.png", 500, crescent({1})},
        {PLAYER_PLANE_04, 1, "Bullet13_01.png", 500, crescent({1, 7})},
        {PLAYER_PLANE_04, 2, "Bullet13_01.png", 500, crescent({1, 7, 12})},
        {PLAYER_PLANE_05, 0, "Bullet_10.png", 500, {{0.5f, 0, D, 9, 0}, {-0.5f, 0, M, 9, 0}}},
        {PLAYER_PLANE_05,
         1,
         "Bullet_10.png",
         500,
         {{-0.5f, 0, D, 9, 0}, {1.5f, 0, D, 9, 0}, {0.5f, 0, M, 9, 0}, {-1.5f, 0, M, 9, 0}}},
        {PLAYER_PLANE_05,
         2,
         "Bullet_10.png",
         500,
         {{0.5f, 0, D, 9, 0},
          {2.5f, 0, D, 9, 0},
          {-1.5f, 0, D, 9, 0},
          {-0.5f, 0, M, 9, 0},
          {-2.5f, 0, M, 9, 0},
          {1.5f, 0, M, 9, 0}}},
        {PLAYER_PLANE_06, 0, "Bullet_01.png", 900, {up0[0], up0[1]}},
        {PLAYER_PLANE_06,
         1,
         "Bullet_01.png",
         900,
         {up0[0], up0[1], {-0.5f, -0.33f, -12.10f, 0, 0}, {0.5f, -0.33f, 12.10f, 0, 0}}},
        {PLAYER_PLANE_06,
         2,
         "Bullet_02.png",
         900,
         {{-1.25f, -0.33f, -17.74f, 0, 0},
          {-0.25f, -0.33f, -11.31f, 0, 0},
          up0[0],
          up0[1],
          {0.25f, -0.33f, 11.31f, 0, 0},
          {1.25f, -0.33f, 17.74f, 0, 0}}},
    };
    for (const Case& c : cases) {
        const std::string name =
            "fighter kind " + std::to_string(c.plane) + " level " + std::to_string(c.level);
        CPlayerSprite* player = addActivePlayer(c.plane, {240, 300});
        ASSERT_TRUE(player) << name;
        player->unscheduleAll();
        for (int i = 0; i < c.level; ++i)
            player->addPower();
        // Makes sure that each addPower call raised the level by exactly one; otherwise the
        // mismatches below would blame the pattern for a wrong level.
        ASSERT_EQ(player->getPowerLevel(), c.level) << name;
        player->fireVolley();
        const std::vector<CBullet*> shots = newBullets(TAG_PLAYER_BULLET);
        ASSERT_EQ(shots.size(), c.rows.size()) << name;
        // Frames are compared by pointer below, so a bullet has to show the cache's own frame
        // object and not an equal copy.
        const eng::SpriteFrame* picture = eng::SpriteFrameCache::get().getFrame(c.picture);
        // Reading the clock after the volley gives the value the shots were aimed with, as long as
        // fireVolley itself does not advance it; no engine step comes between.
        const float clock = player->getFireClock();
        // The same swing worked out independently: at 0.5 s the sine is about 1, so the heading is
        // atan(0.113 / 0.993), or 6.49 degrees. The sideways part changes sign with the sine while
        // the upward part stays positive.
        const eng::Vec2 d = eng::Vec2{0.113f * std::sin(3.14f * clock), 0.993f}.normalized();
        for (size_t i = 0; i < shots.size(); ++i) {
            const Row& row = c.rows[i];
            const CBullet* b = shots[i];
            const std::string at = name + " shot " + std::to_string(i);
            EXPECT_EQ(b->getSpriteFrame(), picture) << at;
            EXPECT_EQ(b->getContentSize(), picture->originalSize()) << at;
            EXPECT_EQ(b->getKind(), row.kind) << at;
            EXPECT_FLOAT_EQ(b->getData().fSpeed, c.speed) << at;
            EXPECT_FLOAT_EQ(b->getData().fParam, row.param) << at;
            EXPECT_EQ(b->getData().nAttack, player->getCurData().nAttack) << at;
            const eng::Size size = b->getContentSize();
            EXPECT_NEAR(b->getPositionX(), 240 + row.fx * size.width, 1e-3f) << at;
            EXPECT_NEAR(b->getPositionY(), 300 + row.fy * size.height, 1e-3f) << at;
            const eng::Vec2 dir = b->getData().direction;
            // Fan shots are compared as vectors, since their angle depends on the clock; a
            // mirrored one differs only in the sign of x.
            if (row.angle == D || row.angle == M) {
                EXPECT_NEAR(dir.x, row.angle == D ? d.x : -d.x, 1e-5f) << at;
                EXPECT_NEAR(dir.y, d.y, 1e-5f) << at;
            } else {
                EXPECT_NEAR(CBullet::headingOf(dir), row.angle, 0.01f) << at;
                // The heading is the same for a vector of any length, so unit length needs a check
                // of its own.
                EXPECT_NEAR(dir.length(), 1, 1e-5f) << at;
            }
        }
        for (CBullet* b : shots)
            b->removeFromParent();
        player->removeFromParent();
    }
}

// The fan swings with the gun's clock: straight up near 1 s, furthest right
// near 0.5 s and furthest left near 1.5 s, never beyond 6.49 degrees.
TEST_F(WeaponsTest, KindFourFanSwingsEitherSideOverAboutTwoSeconds) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_05, {240, 300});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    struct Case {
        float clock;
        float angle;
    } const cases[] = {{0.5f, 6.49f}, {1.0f, 0}, {1.5f, -6.49f}};
    for (const Case& c : cases) {
        // Passing the difference moves the gun's clock on to the wanted time, for example by 0.5
        // from 0.5 s to 1.0 s. The cases must stay in rising order to keep that step positive. The
        // call may fire volleys of its own, which are removed before the one that is measured.
        player->fireBullet(c.clock - player->getFireClock());
        for (CBullet* b : newBullets(TAG_PLAYER_BULLET))
            b->removeFromParent();
        player->fireVolley();
        const std::vector<CBullet*> shots = newBullets(TAG_PLAYER_BULLET);
        ASSERT_EQ(shots.size(), 2u);
        // The tolerance has to cover the use of 3.14 for pi: at 1.0 s the sine is about 0.0016,
        // not 0, which leaves a heading of about 0.01 degrees.
        EXPECT_NEAR(CBullet::headingOf(shots[0]->getData().direction), c.angle, 0.02f) << c.clock;
        EXPECT_NEAR(CBullet::headingOf(shots[1]->getData().direction), -c.angle, 0.02f) << c.clock;
        for (CBullet* b : shots)
            b->removeFromParent();
    }
}

TEST_F(WeaponsTest, KindOneFiresAWeavingPairFromTheNose) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_02, {200, 150});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    player->fireVolley();
    std::vector<CBullet*> shots = newBullets(TAG_PLAYER_BULLET);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->getKind(), BULLET_SIN_RIGHT);
    EXPECT_EQ(shots[1]->getKind(), BULLET_SIN_LEFT);
    for (CBullet* b : shots) {
        EXPECT_FLOAT_EQ(b->getData().fParam, 45);
        EXPECT_FLOAT_EQ(b->getData().fSpeed, 450);
        // No step has run since the volley, so both shots are still exactly at the nose and no
        // tolerance is needed. The start position must match it as well.
        EXPECT_EQ(b->getPosition(), (eng::Vec2{200, 150}));
        EXPECT_EQ(b->getStartPos(), (eng::Vec2{200, 150}));
    }
}

TEST_F(WeaponsTest, OnlyOneMuzzleFlashAtATime) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    engine.step(60); // several bursts
    int flashes = 0;
    // The flash is recognised by its z order of -1 alone, so another child given that order would
    // be counted too. Its expected position is relative to the fighter, not to the layer.
    for (eng::Node* child : player->getChildren())
        if (child->getLocalZOrder() == -1) {
            ++flashes;
            EXPECT_EQ(child->getPosition(), (eng::Vec2{12.5f, 55}));
        }
    // Exactly one: the count also fails if no flash exists after the 60 frames, not only if they
    // pile up.
    EXPECT_EQ(flashes, 1);
}

// Four bonus points at five percent each make a factor of 1.2, so the expected 24, 240, 12, 120
// and 36 stand for 20, 200, 10, 100 and 30 without a bonus.
TEST_F(WeaponsTest, ItemWeaponDamageGrowsFivePercentPerBonusPoint) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    PLAYER_DATA data = player->getCurData();
    data.nBonus = 4;
    player->setCurData(data);
    addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {100, 600}); // something for a rocket
    global().addRocket(5);

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the fighter
        // comes in as the argument.
        void (*fire)(CPlayerSprite*);
        std::vector<int> damage;
    } const cases[] = {
        {"fire ball", [](CPlayerSprite* p) { p->fireFireBall(); }, {24}},
        {"rocket", [](CPlayerSprite* p) { p->fireTrackRocket(); }, {240}},
        {"super gun", [](CPlayerSprite* p) { p->fireSuperGun(); }, {12}},
        {"side bullets", [](CPlayerSprite* p) { p->fireSideBullets(); }, {120, 120}},
        {"wingmen", [](CPlayerSprite* p) { p->fireWingManBullets(); }, {36, 36}},
    };
    // The wingmen must have joined before the loop, since the last case fires from them.
    player->addItem(ITEM_WING_MAN);
    for (const Case& c : cases) {
        engine.step(1); // earlier shots are no longer new
        c.fire(player);
        std::vector<int> damage;
        for (CBullet* b : newBullets(TAG_PLAYER_BULLET))
            damage.push_back(b->getData().nAttack);
        // Comparing whole lists checks the number of shots along with their damage: a single side
        // bullet of 120 would fail.
        EXPECT_EQ(damage, c.damage) << c.name;
    }
    // One of the five rockets added was spent. This relies on the stock being empty when the test
    // starts.
    EXPECT_EQ(global().getRocket(), 4);
    global().setIsWingman(false); // the game state outlives the test
}

TEST_F(WeaponsTest, RocketNeedsSomethingToShootAt) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    // With rockets in stock, the refusal below can only come from the lack of a target, and the
    // unchanged count shows that a refused shot costs nothing.
    global().addRocket(3);
    EXPECT_FALSE(player->fireTrackRocket());
    EXPECT_EQ(global().getRocket(), 3);
    // A bare node with the boss tag is enough of a target, so the search must not rely on the
    // boss's class.
    eng::Node* boss = eng::Node::create();
    keep.emplace_back(boss);
    layer->addChild(boss, 34, TAG_BOSS);
    // Only a boss: the stock is spent all the same.
    EXPECT_TRUE(player->fireTrackRocket());
    EXPECT_EQ(global().getRocket(), 2);
}

} // namespace
