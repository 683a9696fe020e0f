// The two bars of the heads-up display: the health bar follows the fighter's
// hit points and the charge bar the super-bomb charge, while the waves and
// the boss fight run; from the approach on both stand still.

#include "battle_fixture.h"

namespace {

class HudBarTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The pictures the main menu loads before any battle.
        for (const char* atlas : {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist"})
            eng::SpriteFrameCache::get().addFramesFromFile(atlas);
    }
};

} // namespace

TEST_F(HudBarTest, BarsFollowHealthAndChargeUntilTheApproach) {
    startBattle(1);
    waitForActiveFighter();
    eng::ProgressBar* health = barOn("GameBG.png");
    eng::ProgressBar* charge = barOn("SupperBomb.png");
    ASSERT_NE(health, nullptr);
    ASSERT_NE(charge, nullptr);
    ASSERT_NE(health, charge);
    CPlayerSprite* player = fighter();
    ASSERT_EQ(player->getBaseData().nHP, 100);
    PLAYER_DATA unarmoured = player->getCurData();
    unarmoured.nArmor = 0;
    unarmoured.nBonus = 0;
    player->setCurData(unarmoured);

    // Each step: hurt or heal the fighter, add charge, run a frame, read the bars.
    struct Step {
        const char* when;
        int damage;  // negative heals
        int charges; // hits that add 0.5 % each
        float health, charge;
    } const waves[] = {
        {"waves", 0, 0, 100, 0},
        {"waves", 30, 20, 70, 10},
        {"waves", 5, 1, 65, 10.5f},
        {"waves", -10, 0, 75, 10.5f},
    };
    auto run = [&](const Step& s) {
        if (s.damage > 0)
            player->underAttack(s.damage);
        else if (s.damage < 0)
            player->addHealthPoint(-s.damage);
        for (int i = 0; i < s.charges; ++i)
            global().addBombPercentage();
        step(1, true);
        EXPECT_FLOAT_EQ(health->getPercentage(), s.health) << s.when;
        EXPECT_FLOAT_EQ(charge->getPercentage(), s.charge) << s.when;
    };
    for (const Step& s : waves)
        run(s);

    // The boss fight comes after 120 s of waves.
    step(60 * 121, true);
    ASSERT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_BOSS);
    // Start the boss fight from known numbers, whatever the waves did.
    PLAYER_DATA known = player->getCurData();
    known.nHP = 75;
    player->setCurData(known);
    global().resetBombPercentage();
    const Step boss[] = {
        {"boss", 25, 40, 50, 20},
        {"boss", 0, 200, 50, 100},
    };
    for (const Step& s : boss)
        run(s);
    global().resetBombPercentage();
    global().addBombPercentage();
    step(1, true);
    ASSERT_FLOAT_EQ(charge->getPercentage(), 0.5f);

    // From the approach on neither bar moves, whatever happens to the numbers.
    global().setLevelClear(true);
    step(1, true);
    ASSERT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_APPROACH);
    const float shownHealth = health->getPercentage();
    const Step after[] = {
        {"approach", -20, 40, shownHealth, 0.5f},
        {"approach", 0, 60, shownHealth, 0.5f},
    };
    for (const Step& s : after)
        run(s);
    EXPECT_FLOAT_EQ(global().getBombPercentage(), 50.5f);
    for (int i = 0; i < 60 * 20 && m_layer->getState() != GameScene::LEVEL_STATE_FINISHED; ++i)
        step(1, true);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_FINISHED);
    EXPECT_FLOAT_EQ(health->getPercentage(), shownHealth);
    EXPECT_FLOAT_EQ(charge->getPercentage(), 0.5f);
}
