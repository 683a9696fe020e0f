// A lost fighter's replacement: from the frame the battle loop creates it
// until its fly-in ends, rams and enemy shots cost it nothing; the moment it
// takes control it can be hurt again.

#include "battle_fixture.h"

#include "combat/CBullet.h"
#include "enemies/CEnemySprite.h"

#include <vector>

namespace {

/// An aircraft that stays where it is put and never fires: only its ram counts.
CEnemySprite* parkAircraft(eng::Node* layer, eng::Vec2 at) {
    FLY_DATA fly;
    fly.nAttitude = ATTITUDE_NONE;
    fly.startPos = at;
    fly.nKind = ENEMY_PLANE_01;
    CEnemySprite* plane = CEnemySprite::createEnemy(ENEMY_PLANE_01, fly, WEAPON_NONE);
    if (plane) {
        plane->setPosition(at);
        layer->addChild(plane, CEnemySprite::AIRCRAFT_Z);
    }
    return plane;
}

/// A slow enemy shot lying on `at`.
CBullet* placeShot(eng::Node* layer, eng::Vec2 at) {
    BULLET_DATA data;
    data.nKind = BULLET_04;
    data.fSpeed = 1;
    data.direction = {0, -1};
    data.nAttack = 50;
    CBullet* shot = CBullet::createBullet(TAG_ENEMY_BULLET, data, BULLET_04);
    if (shot) {
        shot->setPosition(at);
        layer->addChild(shot, 30);
    }
    return shot;
}

} // namespace

TEST_F(BattleTest, ReplacementFighterIgnoresRamsAndShotsUntilItTakesControl) {
    // The fighter's own pictures, so that it has a body and a real explosion.
    eng::SpriteFrameCache::get().addFramesFromFile("player/Player.plist");
    startBattle(1);
    ASSERT_NE(m_layer, nullptr);
    waitForActiveFighter();
    CPlayerSprite* lost = m_layer->getPlayer();
    const eng::RefPtr<CPlayerSprite> keepLost(lost); // read after the loop removes it

    // The replacement starts below the bottom edge at half width. An aircraft
    // parked there while the wreck burns is waiting when the loop creates the
    // new fighter, and meets it on its very first frame.
    const eng::Size win = eng::Director::get().getVisibleSize();
    const eng::Vec2 spawn{win.width * 0.5f, -0.1f * win.height};
    lost->underAttack(1000000);
    CEnemySprite* waiting = parkAircraft(m_layer, spawn);
    ASSERT_NE(waiting, nullptr);
    const eng::RefPtr<CEnemySprite> keepWaiting(waiting);
    for (int i = 0; i < 240 && m_layer->getPlayer() == lost; ++i) {
        step(1);
        for (eng::Node* child : std::vector<eng::Node*>(m_layer->getChildren()))
            if (child != waiting &&
                (child->getTag() == TAG_ENEMY_PLANE || child->getTag() == TAG_ENEMY_BULLET ||
                 child->getTag() == TAG_HELICOPTER))
                child->removeFromParent(true);
    }
    CPlayerSprite* fresh = m_layer->getPlayer();
    ASSERT_NE(fresh, lost);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(lost->getCurState(), CPlayerSprite::PLAYER_STATE_REMOVED);
    EXPECT_EQ(fresh->getCurState(), CPlayerSprite::PLAYER_STATE_ENTERING);
    EXPECT_EQ(global().getLife(), 1);
    // Whether it rams on the replacement frame itself or on the next one
    // depends on which update runs first; either way it is not spared.
    int frames = 0; // since the frame that created the new fighter
    if (waiting->getState() == CEnemySprite::ENEMY_STATE_FLYING) {
        step(1);
        ++frames;
    }
    EXPECT_EQ(waiting->getState(), CEnemySprite::ENEMY_STATE_EXPLODING)
        << "an aircraft that rams the new fighter is destroyed all the same";
    const int fullHP = fresh->getCurData().nHP;
    EXPECT_FLOAT_EQ(fresh->getHPPercentage(), 1.0f);
    sweepEnemies();

    // Every frame of the fly-in: an aircraft and a shot right on the fighter.
    int shotsMet = 0;
    bool handedOver = false;
    while (frames < 2 * ENTRY_FRAMES) {
        const eng::Vec2 at = fresh->getPosition();
        CEnemySprite* rammer = parkAircraft(m_layer, at);
        CBullet* shot = placeShot(m_layer, at);
        ASSERT_TRUE(rammer && shot);
        // Kept alive past the step so that their states can be read after it.
        const eng::RefPtr<CEnemySprite> keepRammer(rammer);
        const eng::RefPtr<CBullet> keepShot(shot);
        step(1);
        ++frames;
        EXPECT_EQ(rammer->getState(), CEnemySprite::ENEMY_STATE_EXPLODING) << "frame " << frames;
        // The fly-in ends before the frame's updates run: on the hand-over
        // frame the fighter is already under control, and this ram counts.
        if (fresh->getCurState() != CPlayerSprite::PLAYER_STATE_ENTERING) {
            handedOver = true;
            break;
        }
        // Shots below the bottom edge vanish unseen; on screen they meet the fighter.
        if (at.y > 0) {
            EXPECT_EQ(shot->getState(), CBullet::BULLET_STATE_REMOVE) << "frame " << frames;
            ++shotsMet;
        }
        EXPECT_EQ(fresh->getCurData().nHP, fullHP) << "frame " << frames;
        EXPECT_EQ(global().getLife(), 1) << "frame " << frames;
        sweepEnemies();
    }
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(fresh->getCurState(), CPlayerSprite::PLAYER_STATE_ACTIVE);
    EXPECT_EQ(frames, 66) << "the fly-in lasts 1.1 s";
    EXPECT_GT(shotsMet, 0);
    EXPECT_EQ(fresh->getPosition(), (eng::Vec2{win.width * 0.5f, 0.2f * win.height}))
        << "control is handed over at the end of the climb, 20 % up the screen";
    EXPECT_LT(fresh->getCurData().nHP, fullHP) << "under control, rams and shots hurt at once";
}
