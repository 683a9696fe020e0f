// The autoplay pilot brings every boss fight to an end, with every fighter:
// a pilot whose volley cannot meet a boss's part would keep the battle in
// the boss state for ever, and the demo with it.

#include "battle/AutoPilot.h"
#include "battle_fixture.h"
#include "enemies/CBossFive.h"
#include "enemies/CBossFour.h"
#include "enemies/CBossSeven.h"
#include "enemies/CBossSix.h"
#include "enemies/CBossThree.h"
#include "enemies/CBossTwo.h"
#include "enemies/CDrone.h"

#include <string>
#include <tuple>

namespace {

/// Hit points each boss part keeps once worn down: a few dozen hits.
constexpr int kPartRemainder = 400;
/// Frames of boss fight allowed: the entry of the slowest boss (about 9 s),
/// the blasts between parts and each part's last hits, with room to dodge.
constexpr int kFightLimit = 60 * 75;

/// Takes a hittable part of boss `T` down to its last hit points.
template <class T> void wearDown(eng::Node* node) {
    T* part = static_cast<T*>(node);
    if (part->isCheck() && part->getHP() > kPartRemainder)
        part->underAttack(part->getHP() - kPartRemainder);
}

/// Fighter kind (0 to 5), mission (2 to 7: the machine bosses 2 to 7), seed.
using BOSS_CASE = std::tuple<int, int, int>;

class PilotBossEndTest : public BattleTest, public ::testing::WithParamInterface<BOSS_CASE> {
protected:
    /// The mission's battle with `fighter`, its clock run on to the boss with
    /// the waves swept away, so the fight starts with an empty sky.
    void startAtTheBoss(int fighter, int mission) {
        eng::SpriteFrameCache::get().addFramesFromFile("player/Player.plist");
        global().setSelectedPlayerID(static_cast<unsigned>(fighter));
        global().setLevelID(static_cast<unsigned>(mission - 1));
        eng::Scene* scene = GameScene::createScene();
        ASSERT_TRUE(scene);
        eng::Director::get().runWithScene(scene);
        for (eng::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child))
                m_layer = layer;
        ASSERT_TRUE(m_layer);
        engine().step(1);
        // The late records of the scripts come one a frame until the boss.
        m_layer->gameUpdate(global().getCurLevelData().fBossTime - 0.25f);
        for (int i = 0; i < 600 && m_layer->getState() == GameScene::LEVEL_STATE_WAVES; ++i) {
            engine().step(1);
            if (m_layer->getState() == GameScene::LEVEL_STATE_WAVES)
                sweepEnemies();
        }
        ASSERT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_BOSS);
    }

    /// Every boss part and drone that can be hit, worn down.
    void wearDownBoss(int mission) {
        for (eng::Node* child : m_layer->getChildren()) {
            if (child->getTag() == TAG_DRONE) {
                wearDown<CDrone>(child);
                continue;
            }
            if (child->getTag() != TAG_BOSS)
                continue;
            switch (mission) {
            case 2:
                wearDown<CBossTwo>(child);
                break;
            case 3:
                wearDown<CBossThree>(child);
                break;
            case 4:
                wearDown<CBossFour>(child);
                break;
            case 5:
                wearDown<CBossFive>(child);
                break;
            case 6:
                wearDown<CBossSix>(child);
                break;
            default:
                wearDown<CBossSeven>(child);
                break;
            }
        }
    }
};

TEST_P(PilotBossEndTest, BeatsTheBossOrLosesWithinTheLimit) {
    const auto [fighter, mission, seed] = GetParam();
    CommonUtil::setRandomSeed(seed);
    startAtTheBoss(fighter, mission);
    if (HasFatalFailure())
        return;

    // Each seed also flies another power level (0 to 2) of the main gun.
    const int power = (seed - 1) % 3;
    CAutoPilot pilot(m_layer);
    eng::WeakRef<CPlayerSprite> powered; // the fighter given its power level
    int frames = 0;
    for (; frames < kFightLimit && m_layer->getState() == GameScene::LEVEL_STATE_BOSS; ++frames) {
        engine().step(1);
        CPlayerSprite* player = m_layer->getPlayer();
        if (player && player != powered.get() &&
            player->getCurState() == CPlayerSprite::PLAYER_STATE_ACTIVE) {
            for (int i = 0; i < power; ++i)
                player->addPower();
            powered = player;
        }
        wearDownBoss(mission);
        pilot.update();
    }
    const int state = m_layer->getState();
    RecordProperty("frames", frames);
    RecordProperty("won", state == GameScene::LEVEL_STATE_APPROACH ? 1 : 0);
    // Won (the approach begins) or lost (the result panel over the paused battle).
    EXPECT_NE(state, GameScene::LEVEL_STATE_BOSS)
        << "fighter " << fighter + 1 << ", boss " << mission << ", seed " << seed << ", lives "
        << global().getLife() << ": still fighting after " << frames << " frames";
}

std::string caseName(const ::testing::TestParamInfo<BOSS_CASE>& info) {
    const auto [fighter, mission, seed] = info.param;
    return "Fighter" + std::to_string(fighter + 1) + "Boss" + std::to_string(mission) + "Seed" +
           std::to_string(seed);
}

INSTANTIATE_TEST_SUITE_P(EveryFighterEveryBoss, PilotBossEndTest,
                         ::testing::Combine(::testing::Range(0, 6), ::testing::Range(2, 8),
                                            ::testing::Values(1, 2, 3)),
                         caseName);

} // namespace
