// The autoplay pilot flies a whole mission headless.

#include "battle/AutoPilot.h"
#include "battle/GameScene.h"
#include "battle_fixture.h"
#include "combat/CBullet.h"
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
#include <vector>

namespace {

TEST(AutoPilotAimTest, KnowsWhereEveryVolleyOfEveryFighterFlies) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    for (const char* atlas : {"bullet/Bullet.plist", "player/Player.plist"})
        eng::SpriteFrameCache::get().addFramesFromFile(atlas);
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    eng::Director::get().runWithScene(scene);
    engine.step(1);
    auto shots = [&] {
        std::vector<CBullet*> out;
        for (eng::Node* child : layer->getChildren())
            if (child->getTag() == TAG_PLAYER_BULLET)
                out.push_back(static_cast<CBullet*>(child));
        return out;
    };
    const eng::Vec2 at{240, 100};
    for (int kind = PLAYER_PLANE_01; kind <= PLAYER_PLANE_06; ++kind) {
        for (int level = 0; level <= 2; ++level) {
            CPlayerSprite* fighter = CPlayerSprite::createPlayer(static_cast<PLAYER_KINDS>(kind));
            ASSERT_TRUE(fighter);
            layer->addChild(fighter, 42);
            fighter->unscheduleAll(); // holds still; only its gun runs, by hand
            fighter->setPosition(at);
            for (int i = 0; i < level; ++i)
                fighter->addPower();
            // The gun's own cycle until a volley leaves after 0.45 s, when
            // kind 4's fan leans well to one side.
            std::vector<CBullet*> volley;
            for (int frame = 0; frame < 120 && volley.empty(); ++frame) {
                for (CBullet* shot : shots())
                    shot->removeFromParent(true);
                fighter->fireBullet(1.0f / 60);
                if (fighter->getFireClock() > 0.45f)
                    volley = shots();
            }
            ASSERT_FALSE(volley.empty()) << "kind " << kind << ", level " << level;
            const float clock = fighter->getFireClock();
            const eng::Size picture = volley.front()->getContentSize();
            std::vector<eng::WeakRef<CBullet>> flying(volley.begin(), volley.end());
            for (int frame = 1; frame <= 40; ++frame) {
                engine.step(1);
                if (frame % 13 != 0)
                    continue;
                for (const eng::WeakRef<CBullet>& ref : flying) {
                    CBullet* shot = ref.get();
                    ASSERT_TRUE(shot) << "kind " << kind << ", level " << level;
                    const eng::Vec2 p = shot->getPosition();
                    const CAutoPilot::SHOT_LINES lines =
                        CAutoPilot::shotLines(kind, level, clock, picture, p.y - at.y);
                    ASSERT_EQ(lines.count, static_cast<int>(volley.size()));
                    float miss = 1.0e9f;
                    for (int i = 0; i < lines.count; ++i)
                        miss = std::min(miss, std::fabs(at.x + lines.x[i] - p.x));
                    EXPECT_LT(miss, 0.5f) << "kind " << kind << ", level " << level << ", shot at "
                                          << p.x << ", " << p.y << " after " << frame << " frames";
                }
            }
            for (CBullet* shot : shots())
                shot->removeFromParent(true);
            fighter->removeFromParent(true);
        }
    }
}

TEST(AutoPilotAimTest, PutsAShotOnANarrowTargetThatAPairStraddles) {
    // Targets centred at 240, reaching 20 either side.
    CAutoPilot::AIM_SAMPLE pair{{{-30, 30}, 2}, 240};
    CAutoPilot::AIM_SAMPLE close{{{-5, 5}, 2}, 240};
    // A weaving pair: wide apart at the target's bottom, crossing at its top.
    CAutoPilot::AIM_SAMPLE weave[] = {{{{-40, 40}, 2}, 240}, {{{0, 0}, 2}, 240}};
    // A target that moves on 60 points between its bottom and its top.
    CAutoPilot::AIM_SAMPLE moving[] = {{{{-30, 30}, 2}, 240}, {{{-30, 30}, 2}, 300}};
    struct CASE {
        const CAutoPilot::AIM_SAMPLE* samples;
        int count;
        float fromX, aimX;
    };
    const CASE cases[] = {
        // 30 points off the centre either way, so one shot flies through it:
        // the side nearer the fighter.
        {&pair, 1, 250, 270},
        {&pair, 1, 200, 210},
        // A close pair: both shots well inside (within half the reach of the
        // centre) from 235 on, the nearest such spot.
        {&close, 1, 200, 235},
        {&close, 1, 240, 240},
        // Both shots hit where they cross, under the centre.
        {weave, 2, 200, 240},
        // Each shot meets it once: from 270 both do.
        {moving, 2, 200, 270},
    };
    for (const CASE& c : cases)
        EXPECT_FLOAT_EQ(CAutoPilot::aimFor(c.samples, c.count, 20, c.fromX), c.aimX)
            << "from " << c.fromX;
}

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
