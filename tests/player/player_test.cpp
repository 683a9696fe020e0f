// The fighter's body: entry, damage and armour, banking, tilt bounds,
// auto-fly, healing. Built from nine test bank frames in a bare scene.

#include "combat/Tags.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Drives a real fighter sprite through simulated frames and reads back its state, position, health
// and pictures. SetUp reloads the shared game state, registers the picture frames by name and puts
// an empty layer in the running scene; a fighter is then created and added to that layer. Most
// tests begin with makeActive, which steps past the fly-in so that damage and steering count. They
// then write to the working record, step the engine a counted number of frames and compare the
// result. Frame counts stand for time at 60 frames per second.
constexpr int BANK_FRAMES = 9;
// At 60 frames per second 1.1 s is 66 frames; the 67th lets the change to the active state happen.
constexpr int ENTRY_FRAMES = 67; // 1.1 s and a frame to spare

class PlayerTest : public ::testing::Test {
protected:
    // Declared first, so the engine exists before the texture is built and is torn down after it.
    eng::HeadlessEngine engine{KORVANTA_ASSET_DIR};
    // The registered frames keep a pointer to this texture, so it has to live as long as the test
    // does.
    eng::Texture texture{"plane", 128, 128};
    eng::Layer* layer = nullptr;

    void SetUp() override {
        CGlobalData& global = CGlobalData::getSingleton();
        global.reloadFromStore();
        global.setSelectedPlayerID(0);
        global.setLevelID(0);
        // The picture names must carry the plane number from the fighter's own record. For plane
        // 1, n = 3 gives PC_Plane01_0003.png.
        const int plane = global.getDataByKind(PLAYER_PLANE_01).nPlaneNum;
        char name[64];
        for (int n = 1; n <= BANK_FRAMES; ++n) {
            std::snprintf(name, sizeof name, "PC_Plane%02d_%04d.png", plane, n);
            addFrame(name);
        }
        // The explosion has exactly two pictures here, and the timing in the destruction tests
        // depends on that number.
        for (const char* extra :
             {"Explode03_01.png", "Explode03_02.png", "Shadow.png", "ShieldTaken_01.png"})
            addFrame(extra);
        eng::Scene* scene = eng::Scene::create();
        layer = eng::Layer::create();
        scene->addChild(layer);
        eng::Director::get().runWithScene(scene);
    }

    // Gives the name a 40 x 40 region at the texture's corner. All names share that region, and
    // the tilt test's margins of 20 points are half of this size.
    void addFrame(const char* name) {
        eng::SpriteFrameCache::get().addFrame(
            name, eng::SpriteFrame::create(&texture, {0, 0, 40, 40}, false, {}, {40, 40}));
    }

    // Returns a fighter that has finished its fly-in and stands at (240, 160), ready to be hit or
    // steered. Tests that call it in a loop remove the old fighter before making the next.
    CPlayerSprite* makeActive() {
        CPlayerSprite* p = CPlayerSprite::createPlayer(PLAYER_PLANE_01);
        layer->addChild(p, 42);
        engine.step(ENTRY_FRAMES);
        return p;
    }

    /// A working record with this armour and health.
    static void setArmourAndHealth(CPlayerSprite* p, int armour, int hp) {
        // The whole record is read, changed in two fields and written back, so speed and bonus
        // keep their values.
        PLAYER_DATA d = p->getCurData();
        d.nArmor = armour;
        d.nHP = hp;
        p->setCurData(d);
    }
};

} // namespace

TEST_F(PlayerTest, FliesInBlinkingThenTakesControl) {
    CPlayerSprite* p = CPlayerSprite::createPlayer(PLAYER_PLANE_01);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTag(), TAG_PLAYER);
    EXPECT_EQ(p->getContentSize(), (eng::Size{25, 27.5f}));
    EXPECT_EQ(p->getFrameCount(), static_cast<size_t>(BANK_FRAMES));
    // With nine frames the indices run from 0 to 8, so 4 is the middle; higher indices bank to the
    // right.
    EXPECT_EQ(p->getFrameIndex(), 4u) << "the middle frame is level flight";
    EXPECT_EQ(p->getPosition(), (eng::Vec2{240, -80}));
    layer->addChild(p, 42);

    const int hp = p->getCurData().nHP;
    engine.step(30);
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_ENTERING);
    p->underAttack(1000);
    // Steering during the fly-in must be refused too. The check comes after the entry, where the
    // target equals the fighter's position and not (0, 0).
    p->setTargetPoint({0, 0});
    EXPECT_EQ(p->getCurData().nHP, hp) << "no damage while flying in";
    engine.step(ENTRY_FRAMES - 30);
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_ACTIVE);
    EXPECT_EQ(p->getPosition(), (eng::Vec2{240, 160}));
    EXPECT_EQ(p->getTargetPoint(), p->getPosition());
    EXPECT_TRUE(p->isVisible()) << "the blink ends visible";
}

// The loss is damage less armour, but at least 30 percent of the damage, cut to a whole number.
// Armour 6 against 10 leaves 4; armour 20 against 10 still costs 3; armour 5 against 3 costs
// nothing, because 30 percent of 3 is 0.9.
TEST_F(PlayerTest, ArmourNeverLowersAHitBelowThirtyPercent) {
    struct Case {
        int armour, damage, loss;
    } cases[] = {{0, 10, 10}, {6, 10, 4}, {7, 10, 3}, {20, 10, 3}, {0, 1, 1}, {5, 3, 0}};
    for (const Case& c : cases) {
        CPlayerSprite* p = makeActive();
        setArmourAndHealth(p, c.armour, 100);
        p->underAttack(c.damage);
        EXPECT_EQ(100 - p->getCurData().nHP, c.loss)
            << "armour " << c.armour << " damage " << c.damage;
        p->removeFromParent();
    }
}

// Destruction needs health below zero, not at zero. A hit of 10 on 10 health leaves 0 and the
// fighter flies on; one more point destroys it, and the health shown stays at 0 instead of going
// negative.
TEST_F(PlayerTest, HealthExactlyZeroKeepsFlyingAndTheNextHitDestroys) {
    CPlayerSprite* p = makeActive();
    setArmourAndHealth(p, 0, 10);
    p->underAttack(10);
    EXPECT_EQ(p->getCurData().nHP, 0);
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_ACTIVE);
    EXPECT_FALSE(p->isDead());
    EXPECT_FLOAT_EQ(p->getHPPercentage(), 0.0f);

    p->underAttack(1);
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_EXPLODING);
    EXPECT_EQ(p->getCurData().nHP, 0);
    for (size_t i = 0; i < p->getFrameCount(); ++i)
        EXPECT_FALSE(p->getFrame(i)->isVisible());
    // Two explosion frames of 0.08 s, then the fighter asks to be removed.
    engine.step(9);
    // The explosion lasts 0.16 s, or 9.6 frames: after 9 frames it is still running, after 11 it
    // is over.
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_EXPLODING);
    engine.step(2);
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_REMOVED);
    EXPECT_TRUE(p->isDead());
}

TEST_F(PlayerTest, HitsAreIgnoredWhenInvulnerableOrCleared) {
    CPlayerSprite* p = makeActive();
    const int hp = p->getCurData().nHP;
    p->addItem(ITEM_IRON_CURTAIN);
    p->underAttack(50);
    EXPECT_EQ(p->getCurData().nHP, hp);
    // Each cause of immunity is removed before the next is set, so that a check can pass only
    // through the cause it is meant for.
    p->removeAllItem();
    CGlobalData::getSingleton().setLevelClear(true);
    p->underAttack(50);
    EXPECT_EQ(p->getCurData().nHP, hp);
    CGlobalData::getSingleton().setLevelClear(false);
    p->setAutoFly();
    p->underAttack(50);
    EXPECT_EQ(p->getCurData().nHP, hp);
}

TEST_F(PlayerTest, HitFlashesRedForATenthOfASecond) {
    CPlayerSprite* p = makeActive();
    // Without armour and with plenty of health, a hit of 1 does damage and the fighter survives
    // both hits.
    setArmourAndHealth(p, 0, 1000);
    p->underAttack(1);
    EXPECT_FALSE(p->isNormalColor());
    EXPECT_EQ(p->getFrame(0)->getColor(), (eng::Color3{255, 0, 0}));
    engine.step(3);
    p->underAttack(1); // during the flash: does not restart it
    // Seven frames have passed since the first hit, more than the 6 of a 0.1 s flash. Had the
    // second hit restarted it, red would last until frame 9.
    engine.step(4);
    EXPECT_TRUE(p->isNormalColor());
    EXPECT_EQ(p->getFrame(0)->getColor(), (eng::Color3{255, 255, 255}));
}

TEST_F(PlayerTest, BanksOneFramePerTenthOfASecondAndBack) {
    CPlayerSprite* p = makeActive();
    // Fly level long enough for the bank tick's backlog from the entry to drain.
    engine.step(120);
    ASSERT_EQ(p->getFrameIndex(), 4u);

    int frames = 0;
    unsigned last = p->getFrameIndex();
    while (p->getFrameIndex() < 8 && frames < 100) {
        // The target is moved ahead again before each step; otherwise the fighter would reach it
        // and start to level out. The limit of 100 frames ends the loop if the banking stalls.
        p->setTargetPoint(p->getPosition() + eng::Vec2{100, 0});
        engine.step(1);
        ++frames;
        EXPECT_LE(p->getFrameIndex(), last + 1);
        last = p->getFrameIndex();
    }
    EXPECT_EQ(p->getFrameIndex(), 8u);
    // From index 4 to 8 is four steps of 6 frames, 24 in all. The slack of 2 allows for where in
    // its interval the bank tick stands when steering begins.
    EXPECT_NEAR(frames, 24, 2) << "four steps of 0.1 s";
    for (int i = 0; i < 30; ++i) {
        p->setTargetPoint(p->getPosition() + eng::Vec2{100, 0});
        engine.step(1);
    }
    EXPECT_EQ(p->getFrameIndex(), 8u) << "the last frame is as far as it banks";

    // Target reached: back towards level flight, one frame per tick.
    p->setTargetPoint(p->getPosition());
    frames = 0;
    while (p->getFrameIndex() > 4 && frames < 100) {
        engine.step(1);
        ++frames;
    }
    EXPECT_EQ(p->getFrameIndex(), 4u);
    EXPECT_NEAR(frames, 24, 2);
    // Half a second more, time for about five ticks, shows that levelling stops at the middle
    // frame and does not swing to the other side.
    engine.step(30);
    EXPECT_EQ(p->getFrameIndex(), 4u);
    // The bank frames are separate sprites laid over each other, so exactly one may be visible at
    // a time.
    size_t shown = 0;
    for (size_t i = 0; i < p->getFrameCount(); ++i)
        shown += p->getFrame(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1u);
}

TEST_F(PlayerTest, TiltKeepsTheWholePictureOfTheFighterInsideItsBand) {
    CGlobalData::getSingleton().setGravityControl(true);
    // The test frames are 40 x 40, larger than the 25 x 27.5 body: the
    // picture stays on the screen, 5 points above the bottom edge and 150
    // below the top.
    struct Case {
        eng::Vec2 tilt, corner;
    } cases[] = {
        {{-3, -3}, {20, 20 + 5}},
        {{3, 3}, {480 - 20, 800 - 20 - 150}},
        {{-3, 3}, {20, 800 - 20 - 150}},
        {{3, -3}, {480 - 20, 20 + 5}},
    };
    for (const auto& c : cases) {
        CPlayerSprite* p = makeActive();
        p->setGravityOffset(c.tilt);
        // Four seconds at full tilt take the fighter to its limit on both axes. For the picture's
        // centre the band is 20 to 460 across and 25 to 630 up.
        engine.step(240);
        EXPECT_FLOAT_EQ(p->getPositionX(), c.corner.x);
        EXPECT_FLOAT_EQ(p->getPositionY(), c.corner.y);
        // The target leads by one second of tilt, so the fighter banks with it.
        EXPECT_EQ(p->getTargetPoint(), p->getPosition() + c.tilt * p->getCurData().nSpeed);
        p->removeFromParent();
    }
}

TEST_F(PlayerTest, AutoFlySnapsOntoItsTargetWithinTenPoints) {
    CPlayerSprite* p = makeActive();
    p->setTargetPoint({240, 500});
    engine.step(240);
    ASSERT_EQ(p->getPosition(), (eng::Vec2{240, 500}));
    p->setAutoFly();
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_AUTO_FLY);
    EXPECT_EQ(p->getTargetPoint(), (eng::Vec2{240, 160}));
    // It moves while farther than 10 points and snaps on the frame after.
    int frames = 0;
    // Holds the distance at the end of the previous frame, since the sprite decides from where it
    // stands when a frame begins. A frame that starts more than 10 points away moves; one that
    // starts within 10 arrives.
    float before = p->getPosition().distance({240, 160});
    while (p->getCurState() == CPlayerSprite::PLAYER_STATE_AUTO_FLY && frames < 600) {
        engine.step(1);
        ++frames;
        if (p->getCurState() == CPlayerSprite::PLAYER_STATE_AUTO_FLY) {
            EXPECT_GT(before, 10.0f);
        } else {
            EXPECT_LE(before, 10.0f);
        }
        before = p->getPosition().distance({240, 160});
    }
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_ARRIVED);
    EXPECT_EQ(p->getPosition(), (eng::Vec2{240, 160}));
    p->setTargetPoint({0, 0});
    EXPECT_EQ(p->getTargetPoint(), (eng::Vec2{240, 160})) << "no steering after the mission";
}

TEST_F(PlayerTest, AMissionWonDuringTheFlyInKeepsTheFighterOnItsWayToLand) {
    // The boss can fall while a replacement fighter is still flying in.
    CPlayerSprite* p = CPlayerSprite::createPlayer(PLAYER_PLANE_01);
    layer->addChild(p, 42);
    engine.step(30);
    ASSERT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_ENTERING);
    p->setAutoFly();
    // The fly-in ends at (240, 160), which is also the auto-fly target, so the fighter can count
    // as arrived without passing through the active state.
    engine.step(ENTRY_FRAMES);
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_ARRIVED)
        << "the end of the fly-in does not hand the fighter back to the player";
    p->setTargetPoint({0, 0});
    EXPECT_EQ(p->getTargetPoint(), (eng::Vec2{240, 160}));
}

TEST_F(PlayerTest, AMissionWonDuringTheExplosionLeavesTheWreckWhereItIs) {
    CPlayerSprite* p = makeActive();
    // The fighter is first taken away from (240, 160). A wreck already at the approach point could
    // not show whether it was being flown there.
    p->setTargetPoint({100, 500});
    engine.step(240);
    p->underAttack(1000000);
    ASSERT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_EXPLODING);
    const eng::Vec2 wreck = p->getPosition();
    p->setAutoFly();
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_EXPLODING);
    engine.step(11);
    EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_REMOVED);
    EXPECT_EQ(p->getPosition(), wreck) << "the explosion does not fly to the approach point";
}

// Three bonus points add 15 percent, so 20 points heal 23: from 40 below the maximum to 17 below.
// The second 23 would overshoot by 6 and is cut at the maximum.
TEST_F(PlayerTest, HealingAddsFivePercentPerBonusPointUpToTheMaximum) {
    CPlayerSprite* p = makeActive();
    PLAYER_DATA d = p->getCurData();
    d.nBonus = 3;
    d.nHP = p->getBaseData().nHP - 40;
    p->setCurData(d);
    p->addHealthPoint(20);
    EXPECT_EQ(p->getCurData().nHP, p->getBaseData().nHP - 17);
    p->addHealthPoint(20);
    EXPECT_EQ(p->getCurData().nHP, p->getBaseData().nHP);
}

TEST_F(PlayerTest, LandingTouchesDownOnMissionOneAndLeavesOverTheTopElsewhere) {
    for (int level : {1, 2}) {
        // Level IDs count from zero, so mission one is ID 0.
        CGlobalData::getSingleton().setLevelID(static_cast<unsigned>(level - 1));
        CPlayerSprite* p = makeActive();
        p->setAutoFly();
        engine.step(300);
        ASSERT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_ARRIVED);
        p->runLand({240, 700});
        engine.step(91);
        if (level == 1) {
            EXPECT_EQ(p->getPosition(), (eng::Vec2{240, 700}));
            EXPECT_FLOAT_EQ(p->getScale(), 0.5f);
            // Half of the 25 x 27.5 body: on the ground the shadow lies at the fighter's centre.
            EXPECT_EQ(p->getShadow()->getPosition(), (eng::Vec2{12.5f, 13.75f}));
        } else {
            // The landing point passed to runLand is not used here; the fighter goes up until it
            // is a whole body height above the 800-point screen.
            EXPECT_EQ(p->getPosition(), (eng::Vec2{240, 800 + 27.5f}));
        }
        EXPECT_EQ(p->getCurState(), CPlayerSprite::PLAYER_STATE_ARRIVED);
        p->removeFromParent();
    }
}

// A step is taken along the straight line to the target. At speed 300 it is 5 points, split as
// (-3, -4) towards (-60, -80). At 862 it is about 14.37, so six frames give 86.2 and the seventh,
// which would pass 100, lands on the target.
TEST_F(PlayerTest, TouchSteeringFliesSpeedOverSixtyPointsPerFrameAndSnapsOntoTheTarget) {
    // The fighter's speed is points per second; at 60 frames per second one
    // step is speed / 60 points until the target is closer than that.
    struct Case {
        int speed;
        eng::Vec2 toTarget; // from the start point
        int frames;
        eng::Vec2 moved; // where the fighter is then, from the start point
    } const cases[] = {
        {600, {105, 0}, 1, {10, 0}},
        {600, {105, 0}, 10, {100, 0}},
        {600, {105, 0}, 11, {105, 0}}, // 5 left: snaps on
        {600, {105, 0}, 30, {105, 0}},
        {300, {-60, -80}, 1, {-3, -4}},
        {300, {-60, -80}, 19, {-57, -76}},
        {300, {-60, -80}, 20, {-60, -80}},
        {900, {0, 200}, 4, {0, 60}},
        {750, {12, 0}, 1, {12, 0}}, // nearer than one step of 12.5
        {862, {0, -100}, 6, {0, -86.2f}},
        {862, {0, -100}, 7, {0, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " after " << c.frames);
        CPlayerSprite* p = makeActive();
        PLAYER_DATA d = p->getCurData();
        d.nSpeed = c.speed;
        p->setCurData(d);
        const eng::Vec2 start{240, 300};
        p->setPosition(start);
        // Set before any frame runs, because the target left from the fly-in, (240, 160), would
        // otherwise pull the fighter away from its new start.
        p->setTargetPoint(start + c.toTarget);
        engine.step(c.frames);
        EXPECT_NEAR(p->getPositionX() - start.x, c.moved.x, 1e-3f);
        EXPECT_NEAR(p->getPositionY() - start.y, c.moved.y, 1e-3f);
        p->removeFromParent();
    }
}

TEST_F(PlayerTest, ShieldTurnsThreeFullTurnsASecondWhileShown) {
    CPlayerSprite* p = makeActive();
    eng::Sprite* shield = nullptr;
    // The shield has no accessor, so it is found by its picture: the child whose sprite frame is
    // the cached one of that name.
    for (eng::Node* child : p->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->getSpriteFrame() &&
            sprite->getSpriteFrame() == eng::SpriteFrameCache::get().getFrame("ShieldTaken_01.png"))
            shield = sprite;
    }
    ASSERT_NE(shield, nullptr) << "the shield picture is a child of the fighter";
    ASSERT_FALSE(shield->isVisible());
    struct Check {
        int frames;    // since the shield went up
        float degrees; // turned by then
    } const checks[] = {{1, 18}, {10, 180}, {20, 360}, {60, 1080}};
    p->addItem(ITEM_SHIELD_TAKEN);
    ASSERT_TRUE(shield->isVisible());
    const float start = shield->getRotation();
    int frames = 0;
    for (const Check& c : checks) {
        // The table counts frames from the moment the shield went up, so only the difference is
        // stepped: 1, 9, 10, then 40.
        engine.step(c.frames - frames);
        frames = c.frames;
        // Three turns a second are 1080 degrees, or 18 a frame. The rotation is not wrapped at
        // 360, so after a second it reads 1080 more than at the start.
        EXPECT_NEAR(shield->getRotation() - start, c.degrees, 0.05f) << c.frames << " frames";
    }
    // Hidden, it stands still.
    p->removeAllItem();
    ASSERT_FALSE(shield->isVisible());
    const float hidden = shield->getRotation();
    engine.step(30);
    EXPECT_FLOAT_EQ(shield->getRotation(), hidden);
}
