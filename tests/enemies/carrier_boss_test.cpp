// The seventh boss and its drones: formation entry, the central gun, the
// drones' arrival delay and twin shots, and the death after the last drone.

#include "combat/combat_stage.h"
#include "enemies/BossParts.h"
#include "enemies/CBossSeven.h"
#include "enemies/CDrone.h"

#include <cmath>

namespace {

// Plays the carrier fight from the formation's arrival to the cleared level, with the carrier and
// its five drones as separate targets. The drones hang in the layer beside the carrier, not under
// it, so they are hit, downed and removed on their own. The carrier moves from its entry through
// stage one and a transition to stage two, and dies once its central gun and the drones are down.
// Tests wait for those states instead of fixed times, since most checks hold in one state alone.
class CarrierBossTest : public test::CombatStage {
protected:
    CarrierBossTest() { eng::SpriteFrameCache::get().addFramesFromFile("level/Level03.plist"); }

    CBossSeven* addCarrier() {
        CBossSeven* boss = CBossSeven::createBoss();
        if (boss) {
            // The carrier and the drones are kept so that tests can still question them after they
            // leave the layer; one test waits for the carrier's parent to become null.
            keep.emplace_back(boss);
            layer->addChild(boss, 34);
            for (int i = 0; i < CBossSeven::DRONE_COUNT; ++i)
                if (CDrone* drone = boss->getDrone(i))
                    keep.emplace_back(drone);
        }
        return boss;
    }

    template <class F> int stepUntil(F done, int limit = 60 * 30) {
        int frames = 0;
        // The condition is tested before a step, so one that already holds costs no time. After
        // 1800 steps, 30 s, the wait gives up without failing, so callers have to check the state
        // they waited for.
        while (!done() && frames < limit) {
            engine.step(1);
            ++frames;
        }
        return frames;
    }

    void downAllDrones(CBossSeven* boss) {
        // A drone falls when its hit points reach exactly 0. It ignores damage while arriving, so
        // this works only once the drones can be hit.
        for (int i = 0; i < CBossSeven::DRONE_COUNT; ++i)
            boss->getDrone(i)->underAttack(boss->getDrone(i)->getHP());
    }
};

TEST_F(CarrierBossTest, DronesArriveInFormationAndCannotBeHitForTheirFirstSixAndAHalfSeconds) {
    CBossSeven* boss = addCarrier();
    ASSERT_TRUE(boss);
    int drones = 0;
    for (eng::Node* child : childrenTagged(TAG_DRONE)) {
        ++drones;
        EXPECT_EQ(child->getLocalZOrder(), 34);
    }
    ASSERT_EQ(drones, CBossSeven::DRONE_COUNT);
    CDrone* drone = boss->getDrone(0);
    EXPECT_EQ(drone->getHP(), 11000);
    EXPECT_EQ(drone->getContentSize(), (eng::Size{27, 50}));

    // 385 steps are 6.42 s, just short of the 6.5 s limit; the ten steps further down lead to 6.58
    // s, just past it.
    engine.step(6 * 60 + 25);
    EXPECT_FALSE(drone->isCheck());
    drone->underAttack(100000);
    EXPECT_EQ(drone->getHP(), 11000) << "too early";
    engine.step(10);
    EXPECT_TRUE(drone->isCheck());
    EXPECT_EQ(drone->getState(), CDrone::STATE_FIGHTING);

    // Formation: carrier at (w/2, 0.8 h - 75), drones at their offsets.
    stepUntil([&] { return boss->getState() == CBossSeven::STATE_STAGE1; });
    EXPECT_NEAR(boss->getPositionX(), 240, 0.01f);
    EXPECT_NEAR(boss->getPositionY(), 565, 0.01f);
    // Offsets are compared relative to the carrier. On a stage 480 wide and 800 high it settles at
    // 240 and 640 - 75 = 565.
    const eng::Vec2 offsets[] = {
        {-154, 52.8f}, {-66, 52.8f}, {66, 52.8f}, {154, 52.8f}, {0, 58.08f}};
    for (int i = 0; i < CBossSeven::DRONE_COUNT; ++i) {
        const eng::Vec2 at = boss->getDrone(i)->getPosition() - boss->getPosition();
        EXPECT_NEAR(at.x, offsets[i].x, 0.05f) << i;
        EXPECT_NEAR(at.y, offsets[i].y, 0.05f) << i;
    }
}

TEST_F(CarrierBossTest, DroneFiresTwinShotsSixteenDegreesApartWhereItLastPointed) {
    addActivePlayer(PLAYER_PLANE_01, {100, 100})->unscheduleAll();
    CBossSeven* boss = addCarrier();
    ASSERT_TRUE(boss);
    // The last drone sits in the middle of the formation, above the carrier's centre.
    CDrone* drone = boss->getDrone(4);
    stepUntil([&] { return drone->isCheck(); });
    std::vector<BULLET_DATA> shots;
    std::vector<float> rotations;
    for (int i = 0; i < 70 && shots.size() < 2; ++i) {
        engine.step(1);
        for (eng::Node* child : childrenTagged(TAG_ENEMY_BULLET)) {
            auto* b = static_cast<CBullet*>(child);
            // Takes a bullet not yet counted, in the drones' shot layer, that started within 45
            // points of this drone. Its nearest neighbours are about 66 points away, so their
            // shots are left out.
            if (b->getUserData() != 0 || b->getLocalZOrder() != 35 ||
                b->getStartPos().distance(drone->getPosition()) > 45)
                continue;
            b->setUserData(1);
            shots.push_back(b->getData());
            rotations.push_back(drone->getRotation());
        }
    }
    ASSERT_EQ(shots.size(), 2u);
    const float a = CBullet::headingOf(shots[0].direction);
    const float b = CBullet::headingOf(shots[1].direction);
    EXPECT_NEAR(std::fabs(a - b), 16.0f, 0.01f);
    EXPECT_FLOAT_EQ(shots[0].fSpeed, shots[1].fSpeed) << "one speed drawn for both";
    EXPECT_EQ(shots[0].nAttack, 22);
    // The pair straddles the line toward the fighter.
    const float toFighter =
        CBullet::headingOf((eng::Vec2{100, 100} - drone->getPosition()).normalized());
    // The mean of the two headings is the middle of the pair, each shot lying 8 degrees to one
    // side. Two degrees of slack cover a drone that last aimed from a slightly different place.
    EXPECT_NEAR((a + b) / 2, toFighter, 2.0f);
}

TEST_F(CarrierBossTest, LevelEndsOnlyAfterTheCentralGunAndAllFiveDronesAreDown) {
    CBossSeven* boss = addCarrier();
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->getHP(), 10000);
    stepUntil([&] { return boss->getState() == CBossSeven::STATE_STAGE1; });
    ASSERT_TRUE(boss->isCheck());
    eng::Sprite* coreGun = test::findByFrame<eng::Sprite>(boss, "Boss07_Gun02_01.png");
    ASSERT_NE(coreGun, nullptr);
    EXPECT_EQ(boss->getCurBoundbox(), boss_parts::partBox(boss, coreGun))
        << "the gun is the target";
    // 9999 of 10000 leaves one point and the stage goes on; the next point brings the gun to 0 and
    // ends it.
    boss->underAttack(9999);
    EXPECT_EQ(boss->getState(), CBossSeven::STATE_STAGE1);
    boss->underAttack(1);
    EXPECT_EQ(boss->getState(), CBossSeven::STATE_TRANSITION1);
    EXPECT_FALSE(coreGun->isVisible());
    stepUntil([&] { return boss->getState() == CBossSeven::STATE_STAGE2; });
    ASSERT_EQ(boss->getState(), CBossSeven::STATE_STAGE2);
    EXPECT_FALSE(boss->isCheck()) << "nothing of the carrier is left to hit";
    EXPECT_EQ(boss->getCurBoundbox().size.width, 0);

    // Four drones down: the carrier waits, firing rockets.
    for (int i = 0; i < 4; ++i)
        boss->getDrone(i)->underAttack(1000000);
    CDrone* wreck = boss->getDrone(0);
    EXPECT_TRUE(wreck->isDead());
    EXPECT_FALSE(wreck->isCheck());
    EXPECT_NE(test::findByFrame<eng::Sprite>(wreck, "Boss07_Gun01_02.png"), nullptr)
        << "a downed drone shows its damaged picture";
    // Five seconds with one drone left show that stage two waits for the last drone and not for a
    // timer.
    engine.step(60 * 5);
    EXPECT_EQ(boss->getState(), CBossSeven::STATE_STAGE2);
    EXPECT_EQ(wreck->getParent(), layer) << "the wreck stays until the carrier goes";
    int rockets = 0;
    // The comparison adds 1 for a rocket and 0 for other bullets.
    for (eng::Node* child : childrenTagged(TAG_ENEMY_BULLET))
        rockets += static_cast<CBullet*>(child)->getKind() == BULLET_TRACK_ROCKET;
    EXPECT_GE(rockets, 1);

    boss->getDrone(4)->underAttack(1000000);
    // The carrier notices the last loss in its own update, so the state changes one step after the
    // hit.
    engine.step(1);
    EXPECT_EQ(boss->getState(), CBossSeven::STATE_DYING);
    EXPECT_EQ(boss->getPhase(), 7);
    EXPECT_FALSE(global().isLevelClear());
    stepUntil([&] { return boss->getParent() == nullptr; });
    EXPECT_TRUE(global().isLevelClear());
    EXPECT_TRUE(childrenTagged(TAG_DRONE).empty()) << "the wrecks went with the carrier";
}

TEST_F(CarrierBossTest, DronesDownedInStageOneStayDownAndTheCarrierDiesAtOnceInStageTwo) {
    CBossSeven* boss = addCarrier();
    ASSERT_TRUE(boss);
    stepUntil([&] { return boss->getState() == CBossSeven::STATE_STAGE1; });
    downAllDrones(boss);
    engine.step(60);
    EXPECT_EQ(boss->getState(), CBossSeven::STATE_STAGE1) << "the central gun still fights";
    boss->underAttack(boss->getHP());
    // The wait is for the end of the transition, not for stage two, which may pass within a single
    // step when no drone is left.
    stepUntil([&] { return boss->getState() != CBossSeven::STATE_TRANSITION1; });
    EXPECT_EQ(boss->getState(), CBossSeven::STATE_DYING);
}

TEST_F(CarrierBossTest, EndlessMissionGivesGunAndDronesTheirEndlessBase) {
    // The mission is set before the carrier is built, because the hit points are read straight
    // after creation, without a step between.
    setMission(8);
    ASSERT_EQ(global().getEndlessNum(), 0);
    CBossSeven* boss = addCarrier();
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->getHP(), 4000);
    for (int i = 0; i < CBossSeven::DRONE_COUNT; ++i)
        EXPECT_EQ(boss->getDrone(i)->getHP(), 4000);
}

TEST_F(CarrierBossTest, PlayerShotsHitFightingDronesInTheSeventhMission) {
    setMission(7);
    CBossSeven* boss = addCarrier();
    ASSERT_TRUE(boss);
    CDrone* drone = boss->getDrone(2);
    stepUntil([&] { return drone->isCheck(); });
    // Stopping the drone's actions keeps it from moving away from the bullet placed at the centre
    // of its box.
    drone->stopAllActions();
    for (eng::Node* escort : childrenTagged(TAG_ENEMY_PLANE))
        escort->removeFromParent(true); // an escort in the way would take the shot
    const int hp = drone->getHP();
    CBullet* bullet = addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 35), BULLET_01,
                                drone->getCurBoundbox().center());
    engine.step(2);
    EXPECT_EQ(bullet->getState(), CBullet::BULLET_STATE_REMOVE);
    EXPECT_EQ(drone->getHP(), hp - 35);
    eng::Sprite* body = test::findByFrame<eng::Sprite>(drone, "Boss07_Gun01_01.png");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getColor(), (eng::Color3{255, 0, 0}));
    // Ten steps after the shot was placed, about 0.17 s, the red flash must be over.
    engine.step(8);
    EXPECT_EQ(body->getColor(), (eng::Color3{255, 255, 255}));
}

} // namespace
