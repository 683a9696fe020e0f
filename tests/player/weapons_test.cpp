// The fighter's weapons: the burst cycle, main-gun patterns, the muzzle
// flash and the item weapons' damage.

#include "combat/combat_stage.h"

#include <algorithm>

namespace {

using test::CombatStage;
using WeaponsTest = CombatStage;

eng::Size pictureSize(const char* frame) {
    return eng::SpriteFrameCache::get().getFrame(frame)->originalSize();
}

TEST_F(WeaponsTest, BurstFiresThreeVolleysFiveFramesApartAndRestartsOnFrame26) {
    CPlayerSprite* player = CPlayerSprite::createPlayer(PLAYER_PLANE_01);
    ASSERT_TRUE(player);
    keep.emplace_back(player);
    layer->addChild(player, 42);
    // Frame 1 is the first frame under control (the fly-in ends in that frame).
    std::vector<int> volleys;
    int frame = 0;
    for (int i = 0; i < 200 && frame < 45; ++i) {
        engine.step(1);
        if (player->getCurState() != CPlayerSprite::PLAYER_STATE_ACTIVE)
            continue;
        ++frame;
        if (!newBullets(TAG_PLAYER_BULLET).empty())
            volleys.push_back(frame);
    }
    // The volley timer passes 0.07 s on the fifth frame; the burst pauses from
    // frame 17 and starts over on frame 26, with the timer's remainder kept.
    EXPECT_EQ(volleys, (std::vector<int>{5, 10, 15, 30, 35, 40}));
}

TEST_F(WeaponsTest, KindZeroFiresTwoFourOrSixStraightShotsByPowerLevel) {
    struct Case {
        int powerUps;
        size_t count;
        const char* picture;
        std::vector<float> xOffsets; // in picture widths, in creation order
    } const cases[] = {
        {0, 2, "Bullet_01.png", {-0.25f, 0.25f}},
        {1, 4, "Bullet_01.png", {-0.25f, 0.25f, -0.75f, 0.75f}},
        {2, 6, "Bullet_02.png", {-0.25f, 0.25f, -0.75f, 0.75f, -1.25f, 1.25f}},
    };
    for (const Case& c : cases) {
        CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
        ASSERT_TRUE(player);
        player->unscheduleAll();
        for (int i = 0; i < c.powerUps; ++i)
            player->addPower();
        player->fireVolley();
        std::vector<CBullet*> shots = newBullets(TAG_PLAYER_BULLET);
        ASSERT_EQ(shots.size(), c.count) << "power level " << c.powerUps;
        const eng::Size size = pictureSize(c.picture);
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i]->getContentSize(), size);
            EXPECT_NEAR(shots[i]->getPositionX(), 240 + c.xOffsets[i] * size.width, 1e-3f);
            EXPECT_EQ(shots[i]->getData().nAttack, player->getCurData().nAttack);
            EXPECT_FLOAT_EQ(shots[i]->getData().fSpeed, 900);
            EXPECT_EQ(shots[i]->getData().direction, (eng::Vec2{0, 1}));
            EXPECT_EQ(shots[i]->getLocalZOrder(), CBullet::PLAYER_BULLET_Z);
        }
        for (CBullet* b : shots)
            b->removeFromParent();
        player->removeFromParent();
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
        EXPECT_EQ(b->getPosition(), (eng::Vec2{200, 150}));
        EXPECT_EQ(b->getStartPos(), (eng::Vec2{200, 150}));
    }
}

TEST_F(WeaponsTest, OnlyOneMuzzleFlashAtATime) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    engine.step(60); // several bursts
    int flashes = 0;
    for (eng::Node* child : player->getChildren())
        if (child->getLocalZOrder() == -1) {
            ++flashes;
            EXPECT_EQ(child->getPosition(), (eng::Vec2{12.5f, 55}));
        }
    EXPECT_EQ(flashes, 1);
}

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
        void (*fire)(CPlayerSprite*);
        std::vector<int> damage;
    } const cases[] = {
        {"fire ball", [](CPlayerSprite* p) { p->fireFireBall(); }, {24}},
        {"rocket", [](CPlayerSprite* p) { p->fireTrackRocket(); }, {240}},
        {"super gun", [](CPlayerSprite* p) { p->fireSuperGun(); }, {12}},
        {"side bullets", [](CPlayerSprite* p) { p->fireSideBullets(); }, {120, 120}},
    };
    for (const Case& c : cases) {
        engine.step(1); // earlier shots are no longer new
        c.fire(player);
        std::vector<int> damage;
        for (CBullet* b : newBullets(TAG_PLAYER_BULLET))
            damage.push_back(b->getData().nAttack);
        EXPECT_EQ(damage, c.damage) << c.name;
    }
    EXPECT_EQ(global().getRocket(), 4);
}

TEST_F(WeaponsTest, RocketNeedsSomethingToShootAt) {
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 160});
    ASSERT_TRUE(player);
    player->unscheduleAll();
    global().addRocket(3);
    EXPECT_FALSE(player->fireTrackRocket());
    EXPECT_EQ(global().getRocket(), 3);
    eng::Node* boss = eng::Node::create();
    keep.emplace_back(boss);
    layer->addChild(boss, 34, TAG_BOSS);
    // Only a boss: the stock is spent all the same.
    EXPECT_TRUE(player->fireTrackRocket());
    EXPECT_EQ(global().getRocket(), 2);
}

} // namespace
