// Projectiles: motion, the screen band, the hit rules, the shield and the
// shootable rocket.

#include "combat_stage.h"

#include "combat/TargetTable.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"
#include "enemies/CDrone.h"

#include <cmath>
#include <string>

namespace {

using test::CombatStage;
using BulletTest = CombatStage;

// Flies projectiles on a headless combat stage and checks them frame by frame, at 60 frames a
// second. A test builds a shot from a behaviour kind, speed, direction and damage plus a picture
// kind, puts it on the layer and steps the engine; a flying shot moves and looks for something to
// hit among the layer's children. A spent shot first changes state and leaves the layer a frame
// later. Speed 0 holds a shot in place, so that turn, reach or hit can be tested alone. Mission,
// endless boss and bomb charge are shared through global().
TEST(BulletHeading, ClockwiseDegreesFromUp) {
    struct Case {
        eng::Vec2 dir;
        float degrees;
    };
    // Results here run from -90 for straight left round to 225 for lower left. The negative zeros
    // matter because atan2 gives -180 instead of 180 for {-1, -0.0}, which in 90 - angle would
    // make straight left 270 instead of -90. A zero vector gives 0.
    const Case cases[] = {
        {{0, 1}, 0},      {{1, 1}, 45},
        {{1, 0}, 90},     {{1, -1}, 135},
        {{0, -1}, 180},   {{-1, -1}, 225},
        {{-1, 0}, -90},   {{-1, 1}, -45},
        {{0, 0}, 0},      {{0.7f, 3.732f}, 10.62f},
        {{1, -0.0f}, 90}, {{-1, -0.0f}, -90},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CBullet::headingOf(c.dir), c.degrees, 0.01f) << c.dir.x << "," << c.dir.y;
}

TEST_F(BulletTest, EachPictureKindIsBuiltWithItsPictureTurnAndSize) {
    // The owner matters as well as the picture: a player's tracking rocket starts upright at full
    // size, an enemy's faces its heading at half size. The thunder ball starts at 180 although the
    // shot heads for 45.
    struct Case {
        int picture;
        int owner;
        const char* frame;
        float rotation;     // -1: random in [0, 360)
        float scale;        // at creation; those below 1 grow to 1 over 2 s
        const char* second; // the next frame of the loop, or null for a still picture
    } const cases[] = {
        {BULLET_01, TAG_PLAYER_BULLET, "Bullet_01.png", 45, 1, nullptr},
        {BULLET_02, TAG_PLAYER_BULLET, "Bullet_02.png", 45, 1, nullptr},
        {BULLET_03, TAG_ENEMY_BULLET, "Bullet_03.png", 45, 1, nullptr},
        {BULLET_04, TAG_ENEMY_BULLET, "Bullet_04.png", 45, 1, nullptr},
        {BULLET_FIRE_BALL, TAG_PLAYER_BULLET, "Bullet05_01.png", 0, 1, "Bullet05_02.png"},
        {BULLET_TRACK_ROCKET, TAG_PLAYER_BULLET, "Bullet06_01.png", 0, 1, "Bullet06_02.png"},
        {BULLET_TRACK_ROCKET, TAG_ENEMY_BULLET, "Bullet06_01.png", 45, 0.5f, "Bullet06_02.png"},
        {BULLET_SUPER_GUN, TAG_PLAYER_BULLET, "Bullet07_01.png", 0, 1, "Bullet07_02.png"},
        {BULLET_LASER, TAG_ENEMY_BULLET, "Bullet08_01.png", 45, 1, "Bullet08_02.png"},
        {BULLET_THUNDER_BALL, TAG_ENEMY_BULLET, "Bullet09_01.png", 180, 0.3f, "Bullet09_02.png"},
        {BULLET_10, TAG_PLAYER_BULLET, "Bullet_10.png", 45, 1, nullptr},
        {BULLET_SIN_RIGHT, TAG_PLAYER_BULLET, "Bullet11_01.png", 0, 1, nullptr},
        {BULLET_SIN_LEFT, TAG_PLAYER_BULLET, "Bullet11_01.png", 0, 1, nullptr},
        {BULLET_CRESCENT_RIGHT, TAG_PLAYER_BULLET, "Bullet13_01.png", -1, 1, nullptr},
        {BULLET_CRESCENT_LEFT, TAG_PLAYER_BULLET, "Bullet13_01.png", -1, 1, nullptr},
    };
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::get();
    const eng::Vec2 dir = eng::Vec2{1, 1}.normalized(); // heading 45 degrees
    for (const Case& c : cases) {
        const std::string name = "picture kind " + std::to_string(c.picture);
        // Straight-flying behaviour, so only the picture kind shows.
        CBullet* b = CBullet::createBullet(c.owner, shot(BULLET_01, 0, dir, 1), c.picture);
        ASSERT_TRUE(b) << name;
        keep.emplace_back(b);
        EXPECT_EQ(b->getState(), CBullet::BULLET_STATE_FLYING) << name;
        EXPECT_EQ(b->getTag(), c.owner) << name;
        EXPECT_EQ(b->getSpriteFrame(), cache.getFrame(c.frame)) << name;
        EXPECT_EQ(b->getAnchorPoint(), (eng::Vec2{0.5f, 0.5f})) << name;
        if (c.rotation < 0) {
            EXPECT_GE(b->getRotation(), 0) << name;
            EXPECT_LE(b->getRotation(), 360) << name;
        } else {
            EXPECT_NEAR(b->getRotation(), c.rotation, 0.01f) << name;
        }
        EXPECT_FLOAT_EQ(b->getScale(), c.scale) << name;
        b->setPosition(240, 400);
        layer->addChild(b, 30);
        engine.step(7); // past the first 0.1 s frame of a loop
        EXPECT_EQ(b->getSpriteFrame(), cache.getFrame(c.second ? c.second : c.frame)) << name;
        // 120 frames in all make the 2 s of growth, so the kinds that start at 0.5 or 0.3 are at
        // full size by now.
        engine.step(120 - 7);
        EXPECT_FLOAT_EQ(b->getScale(), 1) << name;
        b->removeFromParent();
    }
    EXPECT_EQ(CBullet::createBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, dir, 1), 20), nullptr)
        << "a kind without a picture";
}

// One step of a tracking projectile at speed 0, so only its turn shows.
TEST_F(BulletTest, TrackingKindsTurnAtTheRateOfTheirTarget) {
    CEnemySprite* plane = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {400, 600});
    ASSERT_TRUE(plane);
    engine.step(1);
    ASSERT_TRUE(plane->isCheck());
    const eng::Vec2 from{240, 200};
    auto fire = [&](int kind, int owner) {
        CBullet* b = addBullet(owner, shot(kind, 0, {0, 1}, 1), kind, from);
        if (b)
            b->unscheduleAll(); // steered by hand below
        return b;
    };

    // A player rocket turns at four times the heading error per second
    // towards the lower-left corner of an aircraft's box.
    CBullet* rocket = fire(BULLET_TRACK_ROCKET, TAG_PLAYER_BULLET);
    ASSERT_TRUE(rocket);
    // The heading error from a start of 0. One frame turns the rocket by toPlane x 4 / 60, a
    // fifteenth of it.
    const float toPlane = CBullet::headingOf(plane->getBoundingBox().origin - from);
    rocket->moveLogic(kDt);
    EXPECT_EQ(rocket->getTarget(), plane);
    EXPECT_NEAR(rocket->getRotation(), toPlane * kDt * 4, 1e-4f);
    // Radians from degrees. Headings run clockwise from up, so x is the sine and y the cosine.
    const float r = rocket->getRotation() / 57.29578f;
    EXPECT_NEAR(rocket->getData().direction.x, std::sin(r), 1e-5f);
    EXPECT_NEAR(rocket->getData().direction.y, std::cos(r), 1e-5f);
    rocket->removeFromParent();

    // A thunder ball homes at 60 degrees per second for 4 s, then flies on.
    CBullet* ball = fire(BULLET_THUNDER_BALL, TAG_PLAYER_BULLET);
    ASSERT_TRUE(ball);
    ball->moveLogic(kDt); // from 180 to a target up and to the right: turn left
    // 60 degrees per second over 1/60 s is one degree, hence 179.
    EXPECT_NEAR(ball->getRotation(), 180 - 1, 1e-3f);
    // This step takes the ball's age past 4 s. Still homing, it could have turned by up to 240
    // degrees; staying at 179 shows that homing has stopped.
    ball->moveLogic(4.0f);
    const eng::Vec2 dir = ball->getData().direction;
    EXPECT_NEAR(ball->getRotation(), 179, 1e-3f);
    ball->moveLogic(kDt);
    EXPECT_EQ(ball->getData().direction, dir);
    ball->removeFromParent();
    // Out of the way, so the next rocket can only find the ground unit.
    plane->removeFromParent();

    // Ground units and helicopters: twice the error per second.
    CArmySprite* army = addArmy(ARMY_UNIT_01, {100, 500});
    ASSERT_TRUE(army);
    engine.step(1);
    ASSERT_TRUE(army->isCheck());
    CBullet* atArmy = fire(BULLET_TRACK_ROCKET, TAG_PLAYER_BULLET);
    ASSERT_TRUE(atArmy);
    const float toArmy = CBullet::headingOf(army->getBoundingBox().origin - from);
    atArmy->moveLogic(kDt);
    EXPECT_EQ(atArmy->getTarget(), army);
    EXPECT_NEAR(atArmy->getRotation(), toArmy * kDt * 2, 1e-4f);
    atArmy->removeFromParent();
    army->removeFromParent();

    // An enemy rocket turns at 120 degrees per second for 4 s, then 6.
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {100, 100});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    CBullet* enemy = fire(BULLET_TRACK_ROCKET, TAG_ENEMY_BULLET);
    ASSERT_TRUE(enemy);
    enemy->setRotation(0); // heading up, the fighter behind it to the left
    enemy->moveLogic(kDt);
    EXPECT_EQ(enemy->getTarget(), player);
    // The fighter lies roughly 126 degrees to the left against 234 to the right, so the rocket
    // turns left, by 120 / 60 = 2 degrees.
    EXPECT_NEAR(enemy->getRotation(), -2, 1e-3f);
    enemy->moveLogic(4.0f);
    // Past 4 s the slower rate holds for the whole step: 6 x 4 = 24 degrees, ending at -26.
    EXPECT_NEAR(enemy->getRotation(), -2 - 6 * 4.0f, 1e-3f);
}

TEST_F(BulletTest, PlayerShotsHitTheBossOfTheirMissionAndTheDrones) {
    // One boss class behind plain function pointers, so a table can list different classes. The
    // casts in check, box and hp hold only for a node that the same entry's make() built.
    struct Boss {
        eng::Node* (*make)();
        bool (*check)(eng::Node*);
        eng::Rect (*box)(eng::Node*);
        int (*hp)(eng::Node*);
    };
    // The argument serves only to name T; the null pointers passed in are never dereferenced. The
    // inner lambdas capture nothing, which is what lets them convert to function pointers.
    auto ops = []<class T>(T*) {
        return Boss{[]() -> eng::Node* { return T::createBoss(); },
                    [](eng::Node* n) { return static_cast<T*>(n)->isCheck(); },
                    [](eng::Node* n) { return static_cast<T*>(n)->getCurBoundbox(); },
                    [](eng::Node* n) {
                        return static_cast<T*>(n)->getHP();
                    }};
    };
    // Missions 2 to 7 each have their own boss. Mission 8 takes the one named by the endless boss
    // id, here 4.
    struct Case {
        int mission;
        int endlessBoss;
        Boss boss;
    } const cases[] = {
        {2, 0, ops(static_cast<CBossTwo*>(nullptr))},
        {3, 0, ops(static_cast<CBossThree*>(nullptr))},
        {4, 0, ops(static_cast<CBossFour*>(nullptr))},
        {5, 0, ops(static_cast<CBossFive*>(nullptr))},
        {6, 0, ops(static_cast<CBossSix*>(nullptr))},
        {7, 0, ops(static_cast<CBossSeven*>(nullptr))},
        {8, 4, ops(static_cast<CBossFour*>(nullptr))},
    };
    for (const Case& c : cases) {
        const std::string name = "mission " + std::to_string(c.mission);
        setMission(c.mission);
        global().setEndlessBossID(c.endlessBoss);
        eng::Node* boss = c.boss.make();
        ASSERT_TRUE(boss) << name;
        keep.emplace_back(boss);
        layer->addChild(boss, 34);
        // A boss cannot be hit while isCheck() is false, so wait for it, at most 1200 frames or 20
        // s.
        for (int i = 0; i < 1200 && !c.boss.check(boss); ++i)
            engine.step(1);
        ASSERT_TRUE(c.boss.check(boss)) << name;
        const int hp = c.boss.hp(boss);
        const float charge = global().getBombPercentage();
        CBullet* b = addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 9), BULLET_01,
                               c.boss.box(boss).center());
        ASSERT_TRUE(b) << name;
        engine.step(1);
        EXPECT_EQ(b->getState(), CBullet::BULLET_STATE_REMOVE) << name;
        EXPECT_EQ(c.boss.hp(boss), hp - 9) << name;
        EXPECT_FLOAT_EQ(global().getBombPercentage(), charge) << name << ": no charge";
        boss->removeFromParent();
        // Clears what the boss left on the layer before the next one comes. The loop runs over a
        // copy because removing a child changes the layer's own list.
        for (eng::Node* child : std::vector<eng::Node*>(layer->getChildren()))
            child->removeFromParent();
    }

    CDrone* drone = CDrone::createDrone();
    ASSERT_TRUE(drone);
    keep.emplace_back(drone);
    drone->setPosition(240, 500);
    layer->addChild(drone, 34);
    for (int i = 0; i < 600 && !drone->isCheck(); ++i)
        engine.step(1);
    ASSERT_TRUE(drone->isCheck());
    const int hp = drone->getHP();
    CBullet* b = addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 9), BULLET_01,
                           drone->getCurBoundbox().center());
    ASSERT_TRUE(b);
    engine.step(1);
    EXPECT_EQ(drone->getHP(), hp - 9);
}

TEST_F(BulletTest, StraightShotMovesAlongItsDirectionAndSpins) {
    CBullet* plain =
        addBullet(TAG_ENEMY_BULLET, shot(BULLET_01, 300, {0.6f, -0.8f}, 1), BULLET_01, {100, 500});
    CBullet* spinner =
        addBullet(TAG_ENEMY_BULLET, shot(BULLET_03, 0, {0, -1}, 1), BULLET_03, {300, 300});
    ASSERT_TRUE(plain && spinner);
    EXPECT_NEAR(plain->getRotation(), 143.13f, 0.01f); // built facing its heading
    const float spinStart = spinner->getRotation();
    engine.step(30);
    // Half a second at 300 is 150 points: 0.6 x 150 = 90 across and 0.8 x 150 = 120 down.
    EXPECT_NEAR(plain->getPositionX(), 100 + 90, 0.01f);
    EXPECT_NEAR(plain->getPositionY(), 500 - 120, 0.01f);
    EXPECT_NEAR(spinner->getRotation() - spinStart, 180, 0.01f); // 360 degrees per second
}

TEST_F(BulletTest, WeavingShotSwingsAboutItsStartOncePerPeriod) {
    // Speed 450: one weave in 360 / 450 = 0.8 s, 90 points either side.
    CBullet* right = addBullet(TAG_PLAYER_BULLET, shot(BULLET_SIN_RIGHT, 450, {0, 1}, 1, 90),
                               BULLET_SIN_RIGHT, {240, 50});
    CBullet* left = addBullet(TAG_PLAYER_BULLET, shot(BULLET_SIN_LEFT, 450, {0, 1}, 1, 90),
                              BULLET_SIN_LEFT, {240, 50});
    ASSERT_TRUE(right && left);
    float maxRight = -1e9f, minRight = 1e9f;
    // The place comes from the age before the frame is added, so frame n shows age (n - 1) / 60.
    // Frame 13 is 0.2 s, a quarter of the weave, and the return to the centre at 0.8 s needs a
    // 49th frame.
    for (int frame = 1; frame <= 48; ++frame) {
        engine.step(1);
        float dx = right->getPositionX() - 240;
        maxRight = std::max(maxRight, dx);
        minRight = std::min(minRight, dx);
        EXPECT_NEAR(left->getPositionX() - 240, -dx, 0.01f);
        if (frame == 13) { // a quarter weave in: furthest to the right
            EXPECT_NEAR(dx, 90, 0.5f);
        }
    }
    EXPECT_NEAR(maxRight, 90, 0.5f);
    EXPECT_NEAR(minRight, -90, 0.5f);
    engine.step(1); // age 0.8 s: back on the centre line
    EXPECT_NEAR(right->getPositionX(), 240, 0.5f);
}

TEST_F(BulletTest, CrescentDriftGrowsWithAge) {
    CBullet* right = addBullet(TAG_PLAYER_BULLET, shot(BULLET_CRESCENT_RIGHT, 500, {0, 1}, 1, 7),
                               BULLET_CRESCENT_RIGHT, {240, 50});
    CBullet* left = addBullet(TAG_PLAYER_BULLET, shot(BULLET_CRESCENT_LEFT, 500, {0, 1}, 1, 7),
                              BULLET_CRESCENT_LEFT, {240, 50});
    ASSERT_TRUE(right && left);
    engine.step(30);
    // Each frame adds age x 7 points: 7 x (0 + 1 + ... + 29) / 60.
    const float drift = 7.0f * (29 * 30 / 2) / 60.0f;
    // The first frame adds nothing because the age is still 0. The sum is 435, so the drift is 7 x
    // 435 / 60 = 50.75 points, the same on both sides.
    EXPECT_NEAR(right->getPositionX(), 240 + drift, 0.05f);
    EXPECT_NEAR(left->getPositionX(), 240 - drift, 0.05f);
}

TEST_F(BulletTest, LeavesUnderTheTopBandOneFrameAfterCrossingWithoutHitting) {
    // An enemy rocket is a target whatever its place, so it shows a hit there.
    const float h = eng::SpriteFrameCache::get().getFrame("Bullet_01.png")->originalSize().height;
    // The limit depends on the picture's height: a shot leaves once its centre is a full picture
    // height above the lower edge of the band.
    const float band = 800 - CBullet::TOP_BAND + h;
    struct Case {
        float y;
        bool leaves;
    } const cases[] = {{band + 1, true}, {band - 1, false}};
    for (const Case& c : cases) {
        CBullet* rocket = addBullet(TAG_ENEMY_BULLET, shot(BULLET_TRACK_ROCKET, 0, {0, -1}, 1),
                                    BULLET_TRACK_ROCKET, {240, c.y});
        CBullet* bullet =
            addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 5), BULLET_01, {240, c.y});
        ASSERT_TRUE(rocket && bullet);
        engine.step(1);
        if (c.leaves) {
            // The band is checked ahead of the hits: the shot is marked for removal at once,
            // touches nothing and stays a child of the layer for one more frame.
            EXPECT_EQ(bullet->getState(), CBullet::BULLET_STATE_REMOVE);
            EXPECT_EQ(bullet->getParent(), layer);
            EXPECT_EQ(rocket->getHP(), CBullet::ROCKET_HP); // no hit on the crossing frame
            engine.step(1);
            EXPECT_EQ(bullet->getParent(), nullptr);
        } else {
            EXPECT_EQ(rocket->getHP(), CBullet::ROCKET_HP - 5);
        }
        rocket->removeFromParent();
    }
}

// Two aircraft in one place: the one added first loses 3 points, and the shot is spent, so the
// second stays at 10 even in the next frame, when the shot leaves. The hit adds 0.5 to the bomb
// charge.
TEST_F(BulletTest, FirstChildInListOrderTakesTheHitAndChargesTheBomb) {
    CEnemySprite* first = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 400});
    CEnemySprite* second = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 400});
    ASSERT_TRUE(first && second);
    CBullet* bullet =
        addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 3), BULLET_01, {240, 400});
    engine.step(1);
    EXPECT_EQ(first->getHP(), 10 - 3);
    EXPECT_EQ(second->getHP(), 10);
    EXPECT_FLOAT_EQ(global().getBombPercentage(), 0.5f);
    EXPECT_EQ(bullet->getState(), CBullet::BULLET_STATE_REMOVE);
    engine.step(1);
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_EQ(second->getHP(), 10);
}

TEST_F(BulletTest, PassesThroughTargetsThatCannotBeHit) {
    // An aircraft in the top band, a dying one and a plain enemy shot are
    // passed; the aircraft behind them takes the hit.
    CEnemySprite* high = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 700});
    CEnemySprite* dying = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 640});
    CEnemySprite* behind = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 640});
    CBullet* enemyShot =
        addBullet(TAG_ENEMY_BULLET, shot(BULLET_03, 0, {0, -1}, 1), BULLET_03, {240, 660});
    ASSERT_TRUE(high && dying && behind && enemyShot);
    // Far more than its 10 points, so it stops being a target and leaves the hit to `behind` in
    // the same place.
    dying->underAttack(1000);
    ASSERT_FALSE(dying->isCheck());
    EXPECT_FALSE(high->isCheck());
    CBullet* bullet =
        addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 4), BULLET_01, {240, 660});
    // The boxes do overlap, so the untouched HP below comes from the rule for the top band and not
    // from a miss.
    ASSERT_TRUE(high->getBoundingBox().intersects(bullet->getBoundingBox()));
    engine.step(1);
    EXPECT_EQ(high->getHP(), 10);
    EXPECT_EQ(enemyShot->getState(), CBullet::BULLET_STATE_FLYING);
    EXPECT_EQ(behind->getHP(), 6);
}

TEST_F(BulletTest, PlayerShotsPassThroughTheFirstBossAndUnknownBosses) {
    // An expected 0 means no entry, so shots find nothing to hit. Level 8 looks up the endless
    // boss id: 5 gives boss 5, while 1 gives nothing, as the first boss has no entry. Levels 0 and
    // 9 have no boss in the table either.
    struct Case {
        int level, endlessBoss, expected;
    } const cases[] = {{1, 0, 0}, {2, 0, 2}, {7, 0, 7}, {8, 5, 5}, {8, 1, 0}, {0, 0, 0}, {9, 0, 0}};
    const TARGET_TABLE& table = TARGET_TABLE::get();
    for (const Case& c : cases) {
        global().setEndlessBossID(c.endlessBoss);
        EXPECT_EQ(table.forChild(TAG_BOSS, c.level),
                  c.expected ? table.forBoss(c.expected) : nullptr)
            << c.level;
    }
    // A bare node with the boss tag will do here, because a boss without a table entry is passed
    // over.
    eng::Node* boss = eng::Node::create();
    keep.emplace_back(boss);
    boss->setContentSize({200, 200});
    boss->setAnchorPoint({0.5f, 0.5f});
    boss->setPosition(240, 400);
    layer->addChild(boss, 34, TAG_BOSS);
    CBullet* bullet =
        addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 600, {0, 1}, 4), BULLET_01, {240, 350});
    // Ten frames at 600 carry the shot 100 points, from 350 to 450, well inside the box that spans
    // 300 to 500.
    engine.step(10);
    EXPECT_EQ(bullet->getState(), CBullet::BULLET_STATE_FLYING);
    EXPECT_GT(bullet->getPositionY(), 400);
}

TEST_F(BulletTest, ShieldTurnsShotsFromAboveButNotLasersRocketsOrShotsFromBelow) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    player->unscheduleAll(); // holds still and does not fire
    player->addItem(ITEM_SHIELD_TAKEN);
    ASSERT_TRUE(player->isShieldTaken());
    const int fullHP = player->getCurData().nHP;
    struct Case {
        int kind;
        int picture;
        eng::Vec2 offset; // from the fighter: 50 points away, above or below
        bool turned;      // deflected by the shield
    } const cases[] = {
        {BULLET_03, BULLET_04, {30, 40}, true},
        {BULLET_LASER, BULLET_LASER, {0, 50}, false},
        {BULLET_TRACK_ROCKET, BULLET_TRACK_ROCKET, {0, 50}, false},
        {BULLET_03, BULLET_04, {0, -50}, false},
    };
    for (const Case& c : cases) {
        // Read anew for each case, as the shots that get through keep lowering it.
        const int hpBefore = player->getCurData().nHP;
        // Aims at the fighter: an offset of {30, 40} is 50 long and gives {-0.6, -0.8}. Turned by
        // the shield, the shot flies back along {0.6, 0.8}.
        eng::Vec2 dir = (eng::Vec2{0, 0} - c.offset).normalized();
        CBullet* b = addBullet(TAG_ENEMY_BULLET, shot(c.kind, 250, dir, 7), c.picture,
                               eng::Vec2{240, 160} + c.offset);
        ASSERT_TRUE(b);
        engine.step(1);
        if (c.turned) {
            // The new tag makes it a player shot, which is what lets it hurt enemies further on.
            EXPECT_EQ(b->getTag(), TAG_PLAYER_BULLET);
            // Away from the fighter, at its speed and damage.
            EXPECT_NEAR(b->getData().direction.x, 0.6f, 1e-4f);
            EXPECT_NEAR(b->getData().direction.y, 0.8f, 1e-4f);
            EXPECT_EQ(player->getCurData().nHP, hpBefore);
            // Stands on the way back: from {270, 200}, 125 points along {0.6, 0.8} lead to {345,
            // 300}. At 250 a second that takes 30 frames, so 40 are enough.
            CEnemySprite* enemy = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {345, 300});
            ASSERT_TRUE(enemy);
            engine.step(40);
            EXPECT_EQ(enemy->getHP(), 10 - 7);
            enemy->underAttack(1000);
        } else {
            EXPECT_EQ(b->getTag(), TAG_ENEMY_BULLET) << c.kind;
            // The shot needs at most 50 points to reach the fighter, and 21 frames at 250 carry it
            // 87.
            engine.step(20);
            EXPECT_LT(player->getCurData().nHP, hpBefore) << c.kind;
            EXPECT_NE(b->getParent(), layer) << c.kind;
        }
    }
    EXPECT_LT(player->getCurData().nHP, fullHP);
}

TEST_F(BulletTest, ShieldReachesSixtyFourPointsAboveTheFighter) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    player->unscheduleAll(); // holds still and does not fire
    player->addItem(ITEM_SHIELD_TAKEN);
    ASSERT_TRUE(player->isShieldTaken());
    // The reach is a circle around the fighter's centre, upper half only: {45, 45} is 63.6 away
    // and is turned, {46, 46} is 65.1 away and is not. At {-63, -0.5} the distance would do, but
    // the shot is below the centre.
    struct Case {
        eng::Vec2 offset; // of a shot standing still, from the fighter's centre
        bool turned;
    } const cases[] = {
        {{0, 63.9f}, true},  {{0, 64.1f}, false},   {{45, 45}, true}, {{46, 46}, false},
        {{-63, 0.5f}, true}, {{-63, -0.5f}, false}, {{0, 20}, true},  {{20, -1}, false},
    };
    for (const Case& c : cases) {
        CBullet* b = addBullet(TAG_ENEMY_BULLET, shot(BULLET_03, 0, {0, -1}, 7), BULLET_04,
                               eng::Vec2{240, 160} + c.offset);
        ASSERT_TRUE(b);
        engine.step(1);
        EXPECT_EQ(b->getTag(), c.turned ? TAG_PLAYER_BULLET : TAG_ENEMY_BULLET)
            << c.offset.x << "," << c.offset.y;
        b->removeFromParent();
    }
}

TEST_F(BulletTest, ShotMeetingAFighterThatTakesNoDamageVanishesUnlessTheFighterIsExploding) {
    struct Case {
        const char* name;
        int state;     // of the fighter when the shot meets it
        bool vanishes; // else it flies on
    } const cases[] = {
        {"flying in", CPlayerSprite::PLAYER_STATE_ENTERING, true},
        {"exploding", CPlayerSprite::PLAYER_STATE_EXPLODING, false},
    };
    for (const Case& c : cases) {
        // Made directly rather than by addActivePlayer, because the first case needs the fighter
        // still on its way in.
        CPlayerSprite* player = CPlayerSprite::createPlayer(PLAYER_PLANE_01);
        ASSERT_TRUE(player);
        keep.emplace_back(player);
        layer->addChild(player, 42);
        engine.step(40); // still flying in: no damage taken
        if (c.state == CPlayerSprite::PLAYER_STATE_EXPLODING) {
            // Damage does not count before the fighter is active, so the blow that makes it
            // explode has to wait.
            while (player->getCurState() != CPlayerSprite::PLAYER_STATE_ACTIVE)
                engine.step(1);
            player->underAttack(100000);
        }
        ASSERT_EQ(player->getCurState(), c.state) << c.name;
        const int hp = player->getCurData().nHP;
        CBullet* b = addBullet(TAG_ENEMY_BULLET, shot(BULLET_03, 0, {0, -1}, 50), BULLET_04,
                               player->getPosition());
        engine.step(1);
        // A fighter flying in uses up the shot without losing HP; an exploding one lets it fly on.
        EXPECT_EQ(b->getState(),
                  c.vanishes ? CBullet::BULLET_STATE_REMOVE : CBullet::BULLET_STATE_FLYING)
            << c.name;
        EXPECT_EQ(b->getTag(), TAG_ENEMY_BULLET) << c.name;
        EXPECT_EQ(player->getCurData().nHP, hp) << c.name;
        EXPECT_EQ(player->getCurState(), c.state) << c.name;
        b->removeFromParent();
        player->removeFromParent();
    }
}

TEST_F(BulletTest, EnemyRocketTakesSevenHitsOfFive) {
    CBullet* rocket = addBullet(TAG_ENEMY_BULLET, shot(BULLET_TRACK_ROCKET, 0, {0, -1}, 10),
                                BULLET_TRACK_ROCKET, {240, 400});
    ASSERT_TRUE(rocket);
    // Six hits bring 30 down to 0 and the rocket still flies: it goes down only on the hit that
    // would take it below zero. Each hit needs a new shot, as a shot is spent on its target.
    for (int hit = 1; hit <= 6; ++hit) {
        addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 5), BULLET_01, {240, 400});
        engine.step(1);
        EXPECT_EQ(rocket->getHP(), 30 - 5 * hit);
        EXPECT_EQ(rocket->getState(), CBullet::BULLET_STATE_FLYING);
    }
    addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 5), BULLET_01, {240, 400});
    engine.step(1);
    EXPECT_EQ(rocket->getState(), CBullet::BULLET_STATE_EXPLODING);
    EXPECT_FALSE(rocket->isCheck());
    EXPECT_EQ(rocket->getSpriteFrame(), eng::SpriteFrameCache::get().getFrame("Bullet06_EX.png"));
    rocket->underAttack(5); // already down: ignored
    EXPECT_EQ(rocket->getState(), CBullet::BULLET_STATE_EXPLODING);
    engine.step(120); // the explosion ends, then the rocket goes
    EXPECT_EQ(rocket->getParent(), nullptr);
}

TEST_F(BulletTest, TrackingRocketFliesStraightWithOnlyABossAndTurnsToAnAircraft) {
    eng::Node* boss = eng::Node::create();
    boss->setContentSize({100, 100});
    boss->setPosition(380, 500);
    layer->addChild(boss, 34, TAG_BOSS);
    CBullet* rocket = addBullet(TAG_PLAYER_BULLET, shot(BULLET_TRACK_ROCKET, 300, {0, 1}, 200),
                                BULLET_TRACK_ROCKET, {240, 100});
    ASSERT_TRUE(rocket);
    // A boss is not a target for tracking, so after 20 frames the rocket has none and has kept its
    // line.
    engine.step(20);
    EXPECT_EQ(rocket->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(rocket->getPositionX(), 240);

    // Arrives in mid-flight: a rocket without a target keeps looking, and finds this one on the
    // next frame.
    CEnemySprite* enemy = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {420, 420});
    ASSERT_TRUE(enemy);
    engine.step(1);
    EXPECT_EQ(rocket->getTarget(), enemy);
    EXPECT_GT(rocket->getData().direction.x, 0); // turning right, towards it
}

TEST_F(BulletTest, TrackingRocketDropsATargetTakenAwayWithoutWarning) {
    CEnemySprite* enemy = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {400, 500});
    CEnemySprite* other = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {100, 500});
    CBullet* rocket = addBullet(TAG_PLAYER_BULLET, shot(BULLET_TRACK_ROCKET, 100, {0, 1}, 200),
                                BULLET_TRACK_ROCKET, {240, 100});
    ASSERT_TRUE(enemy && other && rocket);
    engine.step(1);
    // The first child in the layer is taken, not the nearest: this centre lies 160 across from the
    // rocket, the other only 140.
    ASSERT_EQ(rocket->getTarget(), enemy);
    // Removed while it still answers isCheck() true; gone for good after the frame.
    enemy->removeFromParent(true);
    // The rocket has to notice the loss by itself and pick again, because the old target never
    // reported that it was down.
    engine.step(3);
    EXPECT_EQ(rocket->getTarget(), other);
    EXPECT_EQ(rocket->getTargetTag(), TAG_ENEMY_PLANE);
}

TEST_F(BulletTest, EnemyRocketHomesOnTheFighter) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {100, 160});
    ASSERT_TRUE(player);
    CBullet* rocket = addBullet(TAG_ENEMY_BULLET, shot(BULLET_TRACK_ROCKET, 100, {0, -1}, 10),
                                BULLET_TRACK_ROCKET, {300, 600});
    ASSERT_TRUE(rocket);
    EXPECT_FLOAT_EQ(rocket->getScale(), 0.5f); // grows to full size over 2 s
    engine.step(1);
    // The fighter bears about 204 degrees from here, clockwise of the 180 the rocket starts at, so
    // the turn adds to the heading.
    EXPECT_EQ(rocket->getTarget(), player);
    // 120 degrees per second at most: two degrees in a frame.
    EXPECT_NEAR(rocket->getRotation(), 180 + 2, 0.01f);
}

} // namespace
