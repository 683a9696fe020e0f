// The result panel: what it shows when it opens, and the count-up of the
// reward into the mission score and the point balance.

#include "battle_fixture.h"

#include <string>
#include <vector>

namespace {

/// The stars shown on the panel `node`.
std::vector<eng::Sprite*> shownStars(eng::Node* node) {
    return test::findAll<eng::Sprite>(node, [](eng::Sprite* sprite) {
        return sprite->isVisible() && test::showsFrame(sprite, "ScoreStar.png");
    });
}

class ResultPanelTest : public BattleTest {
protected:
    /// A battle of mission `level` with fresh counters and no frame run yet,
    /// so no scripted unit has been counted.
    void startCounting(int level = 1) {
        startPanelBattle(level);
        global().resetLevelScore();
        global().reduceLife(); // as the first fighter's entry counted it
    }
    /// The panel's pictures come from the atlases the main menu loads.
    void startPanelBattle(int level) {
        for (const char* atlas : {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist"})
            eng::SpriteFrameCache::get().addFramesFromFile(atlas);
        startBattle(level);
    }
    /// `appeared` aircraft of kind 0, `destroyed` of them shot down.
    void shootDown(int appeared, int destroyed) {
        for (int i = 0; i < appeared; ++i)
            global().addAirScore(0);
        for (int i = 0; i < destroyed; ++i)
            global().addDesAirScore(0);
    }
    /// The texts of the panel's number labels, depth first in child order:
    /// the mission score, point balance, percentage, reward points and
    /// reward score, then the twelve kind counts row by row.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (eng::NumberLabel* label : test::findAll<eng::NumberLabel>(node("MainBG.png")))
            out.push_back(label->getString());
        return out;
    }
};

enum { SCORE = 0, POINT = 1, PERCENT = 2, REWARD_POINT = 3, REWARD_SCORE = 4, KINDS = 5 };

} // namespace

TEST_F(ResultPanelTest, StarsFollowTheDestroyPercentage) {
    struct Case {
        int destroyed; // of 100
        size_t stars;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {59, 2}, {60, 3}, {99, 4}, {100, 5}};
    for (const Case& c : cases) {
        startCounting();
        shootDown(100, c.destroyed);
        m_layer->scoreCurLevel();
        ASSERT_EQ(texts().size(), 17u);
        char percent[8];
        std::snprintf(percent, sizeof percent, "%03d", c.destroyed);
        EXPECT_EQ(texts()[PERCENT], percent);
        EXPECT_EQ(shownStars(node("MainBG.png")).size(), c.stars) << c.destroyed << " %";
    }
}

TEST_F(ResultPanelTest, KindLabelsShowDestroyedAndAppearedOfEveryGroupInTheirGrid) {
    startCounting();
    // Aircraft kind k: 10 + k appeared, k destroyed; ground kinds count by
    // pairs: kind 2p and 2p + 1 both land in pair p.
    for (int kind = 0; kind < 8; ++kind) {
        for (int i = 0; i < 10 + kind; ++i)
            global().addAirScore(kind);
        for (int i = 0; i < kind; ++i)
            global().addDesAirScore(kind);
        for (int i = 0; i <= kind; ++i)
            global().addArmyScore(kind);
        global().addDesArmyScore(kind);
    }
    m_layer->scoreCurLevel();
    const std::vector<std::string> all = texts();
    const std::vector<std::string> shown(all.begin() + KINDS, all.end());
    // Ground pair p: kinds 2p and 2p + 1 appeared 2p + 1 and 2p + 2 times.
    EXPECT_EQ(shown,
              (std::vector<std::string>{
                  "000/010", "001/011", "002/012", "003/013", // aircraft 0 to 3
                  "004/014", "002/003", "005/015", "006/016", // heli 4, ground 0-1, heli 5, 6
                  "007/017", "002/007", "002/011", "002/015", // 7, ground 2-3, 4-5, 6-7
              }));
}

TEST_F(ResultPanelTest, RewardOfAClearIsCountedIntoScoreAndPointsThenBooked) {
    startCounting(2);
    const int points = global().getCurPoint();
    global().addScore(5000);
    shootDown(25, 25); // 100 %: reward 25 x 10 and three points
    global().setLevelClear(true);
    m_layer->scoreCurLevel();
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_RESULT);
    EXPECT_TRUE(node("MainBG.png")->isVisible());
    EXPECT_TRUE(item("%sTouchBack.png")->isVisible());
    EXPECT_FALSE(item("Pause.png")->isVisible());
    EXPECT_FALSE(item("SupperBomb.png")->isVisible());
    EXPECT_EQ(engine().messages().messages().back(), eng::Bridge::encode("showFullScreen"));
    auto expectShown = [&](const char* when, int score, int point, int rewardScore,
                           int rewardPoint) {
        char s[16], p[8], rs[16], rp[8];
        std::snprintf(s, sizeof s, "%07d", score);
        std::snprintf(p, sizeof p, "%02d", point);
        std::snprintf(rs, sizeof rs, "%07d", rewardScore);
        std::snprintf(rp, sizeof rp, "%02d", rewardPoint);
        const std::vector<std::string> t = texts();
        EXPECT_EQ(t[SCORE], s) << when;
        EXPECT_EQ(t[POINT], p) << when;
        EXPECT_EQ(t[REWARD_SCORE], rs) << when;
        EXPECT_EQ(t[REWARD_POINT], rp) << when;
    };
    expectShown("at opening", 5000, points, 250, 3);

    // Nothing moves for 1.1 s; then a step of 100 and one point, and one
    // about every 0.1 s after that.
    step(65);
    expectShown("after 65 frames", 5000, points, 250, 3);
    step(2);
    expectShown("after 67 frames", 5100, points + 1, 150, 2);
    step(7);
    expectShown("one step later", 5200, points + 2, 50, 1);
    step(7);
    expectShown("the last step", 5250, points + 3, 0, 0);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_RESULT);
    EXPECT_EQ(eng::Director::get().settings().getInt("Level02Score", -1), 0);
    step(7);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_FINISHED) << "nothing left: booked";
    EXPECT_EQ(eng::Director::get().settings().getInt("Level02Score", -1), 5250);
    EXPECT_EQ(eng::Director::get().settings().getInt("PlayerPoint", -1), points + 3);
    EXPECT_EQ(eng::Director::get().settings().getInt("Level02Point", -1), 3);
    step(60);
    expectShown("afterwards", 5250, points + 3, 0, 0);
}

TEST_F(ResultPanelTest, NothingToCountIsBookedAtTheFirstStep) {
    startCounting();
    global().addScore(700);
    shootDown(10, 5); // not cleared: no reward
    m_layer->scoreCurLevel();
    EXPECT_EQ(texts()[REWARD_SCORE], "0000000");
    EXPECT_EQ(texts()[REWARD_POINT], "00");
    step(65);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_RESULT);
    step(2);
    EXPECT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_FINISHED);
    EXPECT_EQ(texts()[SCORE], "0000700");
    EXPECT_EQ(eng::Director::get().settings().getInt("Level01Score", -1), 700);
}

TEST_F(ResultPanelTest, AFailureShowsItsTitleNoRewardAndStarsForWhatWasDestroyed) {
    startCounting();
    shootDown(10, 8);
    for (int fighter = 0; fighter < 3; ++fighter) {
        waitForActiveFighter();
        m_layer->getPlayer()->underAttack(1000000);
        step(120, true);
    }
    ASSERT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_RESULT);
    eng::Sprite* title = dynamic_cast<eng::Sprite*>(node("MainBG.png")->getChildren()[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(
        title->isFrameDisplayed(eng::SpriteFrameCache::get().getFrame("EN_FailScoreTitle.png")));
    const std::vector<std::string> t = texts();
    EXPECT_EQ(t[REWARD_SCORE], "0000000");
    EXPECT_EQ(t[REWARD_POINT], "00");
    // Units the script brought in meanwhile count as appeared, not destroyed.
    const int percent = global().getDesPercentage();
    ASSERT_GE(percent, 20) << "enough destroyed for a star";
    char shown[8];
    std::snprintf(shown, sizeof shown, "%03d", percent);
    EXPECT_EQ(t[PERCENT], shown);
    EXPECT_EQ(shownStars(node("MainBG.png")).size(), static_cast<size_t>(percent / 20));
}

TEST_F(ResultPanelTest, BackBeforeTheCountUpEndsBooksTheWholeReward) {
    // Failed: the count-up never runs (the battle stands paused), so back is
    // what books the score; cleared (a better score): back one step into the
    // count-up books the rest of the reward at once.
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "cleared" : "failed");
        global().reloadFromStore();
        startCounting(2);
        const int points = global().getCurPoint();
        global().addScore(5000);
        shootDown(25, 25);
        global().setLevelClear(cleared);
        if (!cleared)
            eng::Director::get().pause();
        m_layer->scoreCurLevel();
        step(70);
        ASSERT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_RESULT);
        m_layer->backMainCallback(nullptr);
        EXPECT_FALSE(eng::Director::get().isPaused());
        EXPECT_EQ(global().getCurRewardScore(), 0);
        EXPECT_EQ(global().getCurRewardPoint(), 0);
        EXPECT_EQ(eng::Director::get().settings().getInt("Level02Score", -1),
                  cleared ? 5250 : 5000);
        EXPECT_EQ(eng::Director::get().settings().getInt("PlayerPoint", -1),
                  points + (cleared ? 3 : 0));
        step(1);
    }
}
