// The autoplay pilot flies a whole mission headless.

#include "battle/AutoPilot.h"
#include "battle/GameScene.h"
#include "battle_fixture.h"
#include "common/Random.h"
#include "enemies/CArmySprite.h"
#include "enemies/CEnemySprite.h"
#include "state/GlobalData.h"

#include "engine/engine.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

TEST(AutoPilotTest, FliesMissionOneToTheLandingWithAPositiveScore) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    eng::Director::get().setSettings(std::make_unique<eng::Settings>(""));
    CGlobalData& global = CGlobalData::getSingleton();
    global.reloadFromStore();
    CommonUtil::setRandomSeed(2024);
    global.setLevelID(0);
    global.setSelectedPlayerID(0);
    // The atlases the main menu loads before any battle.
    for (const char* atlas :
         {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist", "player/Player.plist"})
        eng::SpriteFrameCache::get().addFramesFromFile(atlas);

    eng::Scene* scene = GameScene::createScene();
    ASSERT_TRUE(scene);
    eng::Director::get().runWithScene(scene);
    ASSERT_FALSE(scene->getChildren().empty());
    auto* battle = static_cast<GameScene*>(scene->getChildren().front());

    CAutoPilot pilot(battle);
    // Two minutes of waves, the commando boss (about 31 s) and the landing:
    // the mission is over well inside 200 s, unless its boss never comes.
    const int limit = 60 * 200;
    int frames = 0;
    while (frames < limit && !pilot.isMissionOver()) {
        engine.step(1);
        pilot.update();
        ++frames;
    }
    // What the game itself counts: the battle's state and the global score keeping.
    int kills = 0;
    for (int kind = 0; kind < 8; ++kind)
        kills += global.getDesAirScoreByIndex(kind);
    const std::string text = "score " + std::to_string(global.getCurScore()) + ", kills " +
                             std::to_string(kills) + ", lives " + std::to_string(global.getLife()) +
                             ", state " + std::to_string(battle->getState());
    // The boss came and went: the mission ended inside the limit.
    EXPECT_TRUE(pilot.isMissionOver()) << text;
    EXPECT_GE(battle->getState(), GameScene::LEVEL_STATE_RESULT) << text;
    // Flown to the landing, not shot down on the way.
    EXPECT_TRUE(global.isLevelClear()) << text;
    EXPECT_GT(global.getLife(), 0) << text;
    EXPECT_GT(global.getCurScore(), 0) << text;
    EXPECT_GT(kills, 0) << text;
}

/// The pilot alone with one planted enemy: everything else, its fire
/// included, is swept off the layer each frame.
class PilotDodgeTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        ASSERT_TRUE(startBattle(1));
        step(ENTRY_FRAMES, true);
        waitForActiveFighter();
        m_pPlayer = m_layer->getPlayer();
    }

    /// Puts the fighter at `at`, holding still there.
    void placeFighter(eng::Vec2 at) {
        m_pPlayer->setPosition(at);
        m_pPlayer->setTargetPoint(at);
    }

    /// Flies `frames` frames with the pilot; `each` sees every frame.
    void fly(CAutoPilot& pilot, const eng::Node* keep, int frames,
             const std::function<void()>& each) {
        for (int i = 0; i < frames; ++i) {
            engine().step(1);
            const std::vector<eng::Node*> children = m_layer->getChildren();
            for (eng::Node* child : children) {
                const int tag = child->getTag();
                if (child != keep &&
                    (tag == TAG_ENEMY_PLANE || tag == TAG_ENEMY_BULLET || tag == TAG_HELICOPTER ||
                     tag == TAG_ARMY || tag == TAG_BOSS || tag == TAG_DRONE))
                    child->removeFromParent(true);
            }
            pilot.update();
            each();
        }
    }

    CPlayerSprite* m_pPlayer = nullptr;
};

TEST_F(PilotDodgeTest, GetsOutOfTheArcOfATurningAircraft) {
    // Path 8 climbs from the lower right round (580, 362.5) at 60 degrees a
    // second; three quarters of a second in it sweeps through (342, 125),
    // where the fighter waits, and on across the bottom of the screen.
    placeFighter({342, 125});
    FLY_DATA path;
    path.nAttitude = ATTITUDE_ARC_UP_RIGHT;
    path.startPos = global().getPosByFlyAttitude(ATTITUDE_ARC_UP_RIGHT);
    path.nKind = ENEMY_PLANE_01;
    CEnemySprite* plane = CEnemySprite::createEnemy(ENEMY_PLANE_01, path, WEAPON_NONE);
    ASSERT_TRUE(plane);
    m_layer->addChild(plane, CEnemySprite::AIRCRAFT_Z);
    CAutoPilot pilot(m_layer);
    const int hp = m_pPlayer->getCurData().nHP;
    eng::WeakRef<CEnemySprite> watch(plane);
    float closest = 1.0e9f; // the least gap between the two boxes
    fly(pilot, plane, 150, [&] {
        CEnemySprite* p = watch.get();
        if (!p || p->getState() != CEnemySprite::ENEMY_STATE_FLYING)
            return;
        const eng::Rect a = p->getBoundingBox(), b = m_pPlayer->getBoundingBox();
        const float gapX = std::fabs(a.midX() - b.midX()) - (a.size.width + b.size.width) / 2;
        const float gapY = std::fabs(a.midY() - b.midY()) - (a.size.height + b.size.height) / 2;
        closest = std::min(closest, std::max(gapX, gapY));
    });
    // Shot down on the way or flown past, but never touched.
    EXPECT_GT(closest, 0.0f);
    EXPECT_EQ(m_pPlayer->getCurData().nHP, hp) << "rammed";
}

TEST_F(PilotDodgeTest, KeepsOffTheGunOfAGroundUnitScrollingOverIt) {
    // A gun's shells leave the barrel 48 points out at 300 points a second:
    // no time to dodge them, so the pilot keeps off the gun itself.
    placeFighter({240, 110});
    LAND_DATA land;
    land.startPos = {240, 330};
    land.nKind = ARMY_UNIT_05;
    CArmySprite* unit = CArmySprite::createArmy(ARMY_UNIT_05, land);
    ASSERT_TRUE(unit);
    m_layer->addChild(unit, CArmySprite::ARMY_Z);
    CAutoPilot pilot(m_layer);
    eng::WeakRef<CArmySprite> watch(unit);
    float closest = 1.0e9f;
    fly(pilot, unit, 180, [&] {
        // A wreck fires no more; the pilot may fly over it.
        CArmySprite* u = watch.get();
        if (u && u->getState() < CArmySprite::ARMY_STATE_EXPLODING)
            closest = std::min(closest, u->getPosition().distance(m_pPlayer->getPosition()));
    });
    EXPECT_GT(closest, 64.0f);
}

} // namespace
