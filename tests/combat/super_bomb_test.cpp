// The super bomb: its climb to a random point in the middle of the screen,
// the explosion that hits every enemy and clears the enemy fire, its end
// 0.8 s later, and the salvo of ten that a full charge bar fires in battle.

#include "combat_stage.h"

#include "battle/battle_fixture.h"
#include "combat/CItemSprite.h"
#include "combat/CSuperBomb.h"
#include "enemies/CBossTwo.h"
#include "enemies/CDrone.h"

namespace {

using test::CombatStage;

// Both lengths count frames of 1/60 s, the step the stage runs at. A bomb therefore lives 30 + 48
// = 78 frames, the 1.3 s checked below.
constexpr int RISE_FRAMES = 30; // 0.5 s
constexpr int HALO_FRAMES = 48; // 0.8 s
/// What one explosion takes from every enemy it reaches.
constexpr int BOMB_DAMAGE = 1000;

// Fixture for single bombs on the combat stage. Bombs are held in keep because the tests read
// their parent and their children after the bomb has left the layer.
class SuperBombTest : public CombatStage {
protected:
    // Adding the bomb to the layer is all a test has to do: the climb, the explosion and the
    // removal then follow as frames are stepped. Returns null if the bomb could not be created.
    CSuperBomb* addBomb() {
        CSuperBomb* bomb = CSuperBomb::createSuperBomb();
        if (!bomb)
            return nullptr;
        keep.emplace_back(bomb);
        layer->addChild(bomb, CSuperBomb::BOMB_Z);
        return bomb;
    }

    /// The bomb's own picture, hidden when it goes off, and its halo.
    static eng::Sprite* picture(CSuperBomb* bomb) {
        return test::findByFrame<eng::Sprite>(bomb, "Bomb01.png");
    }
    static eng::Sprite* halo(CSuperBomb* bomb) {
        return test::findByFrame<eng::Sprite>(bomb, "Halo01_01.png");
    }
    /// The blast at the centre: the second of the bomb's five pictures.
    static eng::Node* centreBlast(CSuperBomb* bomb) { return bomb->getChildren().at(1); }

    CBullet* addEnemyShot(eng::Vec2 pos) {
        return addBullet(TAG_ENEMY_BULLET, shot(BULLET_01, 0, {0, -1}, 5), BULLET_01, pos);
    }
};

// The target is random, so twenty bombs are flown. They start 400 points below the bottom edge and
// climb straight up: x is fixed at the start, between 60 and 420, and y ends between 100 and 700.
TEST_F(SuperBombTest, RisesFromBelowToTheMiddleOfTheScreenAndIsGoneAfterOnePointThreeSeconds) {
    for (int i = 0; i < 20; ++i) {
        CSuperBomb* bomb = addBomb();
        ASSERT_TRUE(bomb);
        EXPECT_EQ(bomb->getContentSize(), (eng::Size{0, 0}));
        const float x = bomb->getPositionX();
        EXPECT_GE(x, 480 * 0.125f);
        EXPECT_LE(x, 480 * 0.875f);
        EXPECT_FLOAT_EQ(bomb->getPositionY(), -400);
        // Stops one frame short of the explosion and then takes the last frame alone, which pins
        // the blast to frame 30 exactly.
        engine.step(RISE_FRAMES - 1);
        EXPECT_TRUE(picture(bomb)->isVisible()) << "still climbing";
        engine.step(1);
        EXPECT_FALSE(picture(bomb)->isVisible()) << "exploded";
        EXPECT_FLOAT_EQ(bomb->getPositionX(), x);
        EXPECT_GE(bomb->getPositionY(), 800 * 0.125f);
        EXPECT_LE(bomb->getPositionY(), 800 * 0.875f);
        // The explosion frames outlast the halo; they are cut short with the bomb.
        engine.step(HALO_FRAMES - 1);
        // One frame before its end the bomb is still in the layer with the centre blast still
        // animating, so it is the halo that sets the end, not the explosion frames.
        EXPECT_EQ(bomb->getParent(), layer);
        EXPECT_GT(centreBlast(bomb)->getNumberOfRunningActions(), 0u);
        engine.step(1);
        EXPECT_EQ(bomb->getParent(), nullptr);
        // The halo has grown from 0.2 to its full scale of 5 when the bomb goes. It can still be
        // read here because keep holds the bomb and its children.
        EXPECT_FLOAT_EQ(halo(bomb)->getScale(), 5.0f);
    }
}

// The order matters to this fixture as well: centreBlast takes the child at index 1. The bomb's
// picture comes first, then the three blasts, one at the centre and two offset and doubled in
// size, and the halo last.
TEST_F(SuperBombTest, HoldsItsFivePicturesInOrder) {
    CSuperBomb* bomb = CSuperBomb::createSuperBomb();
    ASSERT_TRUE(bomb);
    keep.emplace_back(bomb);
    struct Child {
        eng::Vec2 pos;
        float scale;
    } const expected[] = {{{0, 0}, 1}, {{0, 0}, 1}, {{50, 50}, 2}, {{-50, 50}, 2}, {{0, 0}, 0.2f}};
    const std::vector<eng::Node*>& children = bomb->getChildren();
    ASSERT_EQ(children.size(), 5u);
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->getPosition(), expected[i].pos) << i;
        EXPECT_FLOAT_EQ(children[i]->getScale(), expected[i].scale) << i;
        EXPECT_EQ(children[i]->getLocalZOrder(), 0);
    }
    EXPECT_EQ(children[0], picture(bomb));
    EXPECT_EQ(children[4], halo(bomb));
}

TEST_F(SuperBombTest, ExplosionHitsEveryEnemyAndClearsTheirFireButSparesThePlayersSide) {
    CEnemySprite* far = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {60, 700});
    CEnemySprite* near = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {240, 400});
    CEnemySprite* dying = addEnemy(ENEMY_PLANE_01, ATTITUDE_NONE, {400, 200});
    CBullet* enemyShot = addEnemyShot({100, 300});
    CArmySprite* tank = addArmy(ARMY_UNIT_01, {300, 600});
    CHelicopterSprite* heli = addHeli(ENEMY_HELI_GUNSHIP, {160, 800});
    CPlayerSprite* player = addActivePlayer(PLAYER_PLANE_01, {240, 100});
    ASSERT_TRUE(far && near && dying && enemyShot && tank && heli && player);
    player->unscheduleAll(); // no shots of its own
    CItemSprite* pickup = CItemSprite::createItem(ITEM_HP);
    ASSERT_TRUE(pickup);
    keep.emplace_back(pickup);
    pickup->setPosition(420, 600);
    layer->addChild(pickup, CItemSprite::ITEM_Z);

    // This enemy is already exploding when the bomb goes off and has been counted as one kill. It
    // shows that an explosion does not score a wreck a second time: the count goes from 1 to 3,
    // not to 4.
    dying->underAttack(1000);
    ASSERT_EQ(dying->getState(), CEnemySprite::ENEMY_STATE_EXPLODING);
    ASSERT_EQ(global().getDesAirScoreByIndex(ENEMY_PLANE_01), 1);
    // Health is recorded before the blast, so the checks compare against what the units really
    // had, not against fixed unit values.
    const int hp = player->getCurData().nHP;
    const int tankHP = tank->getHP();
    const int heliHP = heli->getHP();

    // Out of everyone's way: it must come through the bomb untouched.
    CBullet* ownShot =
        addBullet(TAG_PLAYER_BULLET, shot(BULLET_01, 0, {0, 1}, 5), BULLET_01, {450, 120});
    ASSERT_TRUE(ownShot);
    CSuperBomb* bomb = addBomb();
    ASSERT_TRUE(bomb);
    engine.step(RISE_FRAMES);
    EXPECT_EQ(far->getState(), CEnemySprite::ENEMY_STATE_EXPLODING);
    EXPECT_EQ(near->getState(), CEnemySprite::ENEMY_STATE_EXPLODING);
    // One more kill for each of the two, none for the one already dying.
    EXPECT_EQ(global().getDesAirScoreByIndex(ENEMY_PLANE_01), 3);
    // Ground units and helicopters take it too, wherever they are.
    EXPECT_TRUE(tank->getState() == CArmySprite::ARMY_STATE_EXPLODING ||
                tank->getHP() == tankHP - BOMB_DAMAGE);
    // Needed beside the check above, which accepts either an exploding unit or an exact loss of
    // BOMB_DAMAGE. Both outcomes must have cost health.
    EXPECT_LT(tank->getHP(), tankHP);
    EXPECT_TRUE(heli->getState() == CHelicopterSprite::HELI_STATE_EXPLODING ||
                heli->getHP() == heliHP - BOMB_DAMAGE);
    EXPECT_LT(heli->getHP(), heliHP);
    // The enemy shot stops flying on the explosion frame itself but leaves the layer only on the
    // next one, hence the single step between the two checks.
    EXPECT_NE(enemyShot->getState(), CBullet::BULLET_STATE_FLYING);
    engine.step(1);
    EXPECT_EQ(enemyShot->getParent(), nullptr);
    EXPECT_EQ(ownShot->getParent(), layer);
    EXPECT_EQ(ownShot->getState(), CBullet::BULLET_STATE_FLYING);
    EXPECT_EQ(player->getCurData().nHP, hp);
    EXPECT_EQ(pickup->getState(), CItemSprite::ITEM_STATE_PLAY);
    EXPECT_FLOAT_EQ(global().getBombPercentage(), 0.0f) << "the bomb charges nothing";
}

// Counted from the first bomb, the second is added at frame 6, so the explosions fall on frames 30
// and 36. The shot is added at frame 33, still flies at 35 and is cleared at 36. A blast thus
// clears only what is there when it goes off and leaves no lasting effect.
TEST_F(SuperBombTest, FireAfterAnExplosionLastsUntilTheNextBombOfTheSalvo) {
    CSuperBomb* first = addBomb();
    engine.step(6); // the next bomb of a salvo follows 0.1 s later
    CSuperBomb* second = addBomb();
    ASSERT_TRUE(first && second);
    engine.step(RISE_FRAMES - 6);
    ASSERT_FALSE(picture(first)->isVisible());
    engine.step(3); // 0.05 s after the first explosion
    CBullet* late = addEnemyShot({240, 500});
    ASSERT_TRUE(late);
    engine.step(2);
    EXPECT_EQ(late->getState(), CBullet::BULLET_STATE_FLYING);
    EXPECT_TRUE(picture(second)->isVisible());
    engine.step(1);
    EXPECT_FALSE(picture(second)->isVisible());
    EXPECT_NE(late->getState(), CBullet::BULLET_STATE_FLYING);
}

// The boss is hurt only if the bomb's own position lies in its rectangle: the centre costs 1000, a
// point 5 to the left of the edge costs nothing. In mission 8 even a hit on the centre leaves its
// health alone.
TEST_F(SuperBombTest, HurtsTheBossOnlyWhenItExplodesOnItsHitRectangle) {
    struct Case {
        const char* name;
        int mission;
        bool onTheBoss;
        bool hurt;
    } const cases[] = {
        {"on the boss", 2, true, true},
        {"beside the boss", 2, false, false},
        {"endless mission", 8, true, false},
    };
    for (const Case& c : cases) {
        setMission(c.mission);
        global().setEndlessBossID(2);
        CBossTwo* boss = CBossTwo::createBoss();
        ASSERT_TRUE(boss);
        keep.emplace_back(boss);
        layer->addChild(boss, 34);
        // The boss cannot be tested before isCheck() turns true, so its entry is played out, for
        // at most 1200 frames or 20 s.
        for (int i = 0; i < 1200 && !boss->isCheck(); ++i)
            engine.step(1);
        ASSERT_TRUE(boss->isCheck()) << c.name;
        const eng::Rect box = boss->getCurBoundbox();
        const int hp = boss->getHP();

        CSuperBomb* bomb = addBomb();
        ASSERT_TRUE(bomb);
        // Cancels the climb so that the bomb stays where it is put and explodes once, through the
        // direct call. No frame runs between reading the rectangle and the blast, so the boss
        // cannot have moved away.
        bomb->stopAllActions();
        bomb->setPosition(c.onTheBoss ? box.center() : eng::Vec2{box.minX() - 5, box.midY()});
        bomb->runExplode();
        EXPECT_EQ(boss->getHP(), c.hurt ? hp - BOMB_DAMAGE : hp) << c.name;
        boss->removeFromParent();
        bomb->removeFromParent();
        // Clears enemy bullets left from this case so that they do not carry over into the next
        // one.
        for (eng::Node* child : childrenTagged(TAG_ENEMY_BULLET))
            child->removeFromParent();
    }
}

// Unlike the boss, a drone takes the damage at a distance: it waits around (60, 700) while the
// bomb explodes at (400, 100). This holds in mission 7 only; in missions 2 and 8 the same blast
// leaves its health unchanged.
TEST_F(SuperBombTest, HitsTheLastMissionsDronesWhereverItExplodes) {
    struct Case {
        int mission;
        bool hurt;
    } const cases[] = {{7, true}, {2, false}, {8, false}};
    for (const Case& c : cases) {
        setMission(c.mission);
        global().setEndlessBossID(7);
        CDrone* drone = CDrone::createDrone();
        ASSERT_TRUE(drone);
        keep.emplace_back(drone);
        drone->setPosition(60, 700);
        layer->addChild(drone, 34);
        for (int i = 0; i < 600 && !drone->isCheck(); ++i)
            engine.step(1);
        ASSERT_TRUE(drone->isCheck()) << c.mission;
        const int hp = drone->getHP();
        CSuperBomb* bomb = addBomb();
        ASSERT_TRUE(bomb);
        bomb->stopAllActions();
        bomb->setPosition(400, 100); // far from the drone
        bomb->runExplode();
        EXPECT_EQ(drone->getHP(), c.hurt ? hp - BOMB_DAMAGE : hp) << c.mission;
        drone->removeFromParent();
        bomb->removeFromParent();
        for (eng::Node* child : childrenTagged(TAG_ENEMY_BULLET))
            child->removeFromParent();
    }
}

// The shot is created before the frame cache is emptied, so only the bomb lacks pictures. Its
// timing must not depend on them: it still explodes after 30 frames and leaves 48 frames later.
TEST_F(SuperBombTest, WorksWithoutItsPictures) {
    CBullet* enemyShot = addEnemyShot({240, 500});
    ASSERT_TRUE(enemyShot);
    eng::SpriteFrameCache::get().removeAll();
    CSuperBomb* bomb = addBomb();
    ASSERT_TRUE(bomb);
    engine.step(RISE_FRAMES);
    EXPECT_NE(enemyShot->getState(), CBullet::BULLET_STATE_FLYING);
    engine.step(HALO_FRAMES);
    EXPECT_EQ(bomb->getParent(), nullptr);
}

// In battle: a full charge bar drops ten bombs 0.1 s apart and empties.
TEST_F(BattleTest, AFullChargeDropsTenBombsThatClearTheSky) {
    startBattle(1);
    waitForActiveFighter();
    // More charges than the bar can hold, so that it stands exactly at its limit of 100 whatever
    // one charge adds.
    for (int i = 0; i < 200; ++i)
        global().addBombPercentage();
    ASSERT_FLOAT_EQ(global().getBombPercentage(), 100.0f);

    auto bombs = [this] {
        std::vector<CSuperBomb*> out;
        for (eng::Node* child : m_layer->getChildren())
            if (auto* bomb = dynamic_cast<CSuperBomb*>(child)) {
                EXPECT_EQ(bomb->getLocalZOrder(), CSuperBomb::BOMB_Z);
                out.push_back(bomb);
            }
        return out;
    };
    m_layer->fireBombCallback(nullptr);
    // The bar empties on the call itself, before the first bomb has appeared.
    EXPECT_FLOAT_EQ(global().getBombPercentage(), 0.0f);
    step(1, true);
    EXPECT_EQ(bombs().size(), 1u);
    // Ten bombs have nine gaps of 6 frames, which makes 54. The first bomb lives 78 frames, so it
    // is still in the layer when the tenth arrives and all ten can be counted together.
    step(54, true);
    EXPECT_EQ(bombs().size(), 10u) << "all ten in the air 0.9 s after the first";

    // Whatever flies when they go off is hit, up to ten times.
    FLY_DATA fly;
    fly.nAttitude = ATTITUDE_NONE;
    fly.startPos = {240, 600};
    fly.nKind = ENEMY_PLANE_01;
    CEnemySprite* enemy = CEnemySprite::createEnemy(ENEMY_PLANE_01, fly, WEAPON_NONE);
    ASSERT_TRUE(enemy);
    // The enemy may be destroyed and leave the layer during the steps, and its state is read
    // afterwards, so a reference is held here.
    eng::RefPtr<CEnemySprite> keepEnemy(enemy);
    m_layer->addChild(enemy, CEnemySprite::AIRCRAFT_Z);
    // The later bombs are still going off, 6 frames apart, so a span of 10 frames holds at least
    // one explosion.
    step(10);
    EXPECT_NE(enemy->getState(), CEnemySprite::ENEMY_STATE_FLYING);

    // The last bomb needs 78 frames from its launch, so 120 more leave none in the layer.
    step(120, true);
    EXPECT_TRUE(bombs().empty());
    EXPECT_EQ(bombsLaunched(), 10);
}

} // namespace
