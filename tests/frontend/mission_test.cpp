// The mission briefing: its picture, moving upgrade points between the free
// balance and the four properties, saving or dropping the edits, and Start.

#include "frontend_fixture.h"

#include "battle/GameScene.h"
#include "battle/battle_nodes.h"
#include "frontend/LevelScene.h"
#include "frontend/MissionScene.h"

#include <cstdio>
#include <string>

namespace {

// Opens the mission briefing on a chosen set of saved upgrade points, presses its buttons and
// compares what the panel shows with what is stored. Three states are kept apart: the edits on the
// panel, read from the labels and bars by shown(); the saved values, read by stored(); and the
// global game data the battle uses. Add and reduce change only the first, Save carries it to the
// other two, and Back throws it away. The panel must be opened with adjust() before points are
// moved.
class MissionTest : public FrontendTest {
protected:
    /// The briefing of mission `level` with this saved distribution:
    /// free points, speed, armour, attack, bonus.
    MissionScene* brief(int level, std::array<int, 5> values) {
        // The values are saved and the level is set before the scene is created, so that it starts
        // from them.
        saveProgress({{"PlayerPoint", values[0]},
                      {"PlayerSpeed", values[1]},
                      {"PlayerArmor", values[2]},
                      {"PlayerAttack", values[3]},
                      {"PlayerBouns", values[4]}});
        // Level IDs count from zero while missions count from one: mission 5 gets ID 4.
        global().setLevelID(static_cast<unsigned>(level - 1));
        m_brief = show<MissionScene>(MissionScene::createScene());
        return m_brief;
    }
    eng::MenuItem* button(const char* frame) { return itemOf(m_brief, frame); }
    void adjust() { tap(button("%sAdjustFighter.png")); }
    /// The briefing's menu (the picture, Start and Adjust fighter) and the
    /// configuration panel.
    eng::Node* briefing() { return button("%sStartGame.png")->getParent(); }
    eng::Node* configuration() { return nodeOf(m_brief, "%sConfigBG.png")->getParent(); }
    /// The panel's labels in the order it adds them: the total, then the free points.
    eng::NumberLabel* totalLabel() {
        // Found by position only, so a label added to the panel ahead of these two would shift
        // both lookups. at() throws on a missing label instead of reading past the end.
        return test::findAll<eng::NumberLabel>(configuration()).at(0);
    }
    eng::NumberLabel* freeLabel() { return test::findAll<eng::NumberLabel>(configuration()).at(1); }
    /// Property `value`'s row (VALUE_SPEED..VALUE_BONUS); the rows run down
    /// the panel in that order.
    static size_t rowOf(int value) {
        // Needs the four VALUE_ constants to be consecutive and in the order of the rows, with
        // speed giving row 0.
        return static_cast<size_t>(value - MissionScene::VALUE_SPEED);
    }
    // Collects all the Add buttons in the panel and picks the one of this row. It relies on the
    // search returning them from the top row down, as reduceItem and bar do.
    eng::MenuItem* addItem(int value) {
        return test::findAll<eng::MenuItem>(
                   configuration(),
                   [](eng::MenuItem* item) { return test::showsFrame(item, "Add.png"); })
            .at(rowOf(value));
    }
    eng::MenuItem* reduceItem(int value) {
        return test::findAll<eng::MenuItem>(
                   configuration(),
                   [](eng::MenuItem* item) { return test::showsFrame(item, "Reduce.png"); })
            .at(rowOf(value));
    }
    eng::ProgressBar* bar(int value) {
        // The bars are reached through their backgrounds: first the background sprite of the row,
        // then the progress bar inside it.
        eng::Node* background = test::findAll<eng::Sprite>(configuration(), [](eng::Sprite* s) {
                                    return test::showsFrame(s, "Property_BG.png");
                                }).at(rowOf(value));
        return test::findKind<eng::ProgressBar>(background);
    }
    void add(int value, int times = 1) {
        for (int i = 0; i < times; ++i)
            tap(addItem(value));
    }
    void reduce(int value, int times = 1) {
        for (int i = 0; i < times; ++i)
            tap(reduceItem(value));
    }
    std::array<int, 5> stored() {
        // The default of -1 lets a key that was never written stand out from a property saved with
        // 0 points.
        return {store().getInt("PlayerPoint", -1), store().getInt("PlayerSpeed", -1),
                store().getInt("PlayerArmor", -1), store().getInt("PlayerAttack", -1),
                store().getInt("PlayerBouns", -1)};
    }
    std::array<float, 4> bars() {
        return {bar(MissionScene::VALUE_SPEED)->getPercentage(),
                bar(MissionScene::VALUE_ARMOR)->getPercentage(),
                bar(MissionScene::VALUE_ATTACK)->getPercentage(),
                bar(MissionScene::VALUE_BONUS)->getPercentage()};
    }
    /// The distribution being edited as the panel shows it: the free points,
    /// then each property's points (its bar shows 5 % a point).
    std::array<int, 5> shown() {
        const std::array<float, 4> b = bars();
        // The text is zero-padded, and stoi reads it as decimal, so "04" gives 4. A bar at 25 %
        // gives 25 / 5 = 5 points.
        return {std::stoi(freeLabel()->getString()),
                static_cast<int>(b[0] / MissionScene::PERCENT_PER_POINT),
                static_cast<int>(b[1] / MissionScene::PERCENT_PER_POINT),
                static_cast<int>(b[2] / MissionScene::PERCENT_PER_POINT),
                static_cast<int>(b[3] / MissionScene::PERCENT_PER_POINT)};
    }
    MissionScene* m_brief = nullptr;
};

using W = std::array<int, 5>;

/// The "%02d" text of a label.
std::string label(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}
constexpr int SPEED = MissionScene::VALUE_SPEED, ARMOR = MissionScene::VALUE_ARMOR,
              ATTACK = MissionScene::VALUE_ATTACK, BONUS = MissionScene::VALUE_BONUS;

} // namespace

TEST_F(MissionTest, BriefingShowsTheMissionPictureAndTheConfigurationWaitsHidden) {
    ASSERT_NE(brief(5, {3, 5, 5, 5, 5}), nullptr);
    EXPECT_TRUE(briefing()->isVisible());
    EXPECT_FALSE(configuration()->isVisible());
    // The picture is the briefing menu's first item, a button without action.
    auto* picture = dynamic_cast<eng::MenuItemSprite*>(briefing()->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    // Compares frame pointers, so the picture must be the very frame held in the cache, not merely
    // one that looks alike.
    EXPECT_EQ(picture->normalImage()->getSpriteFrame(),
              eng::SpriteFrameCache::get().getFrame("EN_Mission05.png"));
    EXPECT_EQ(totalLabel()->getString(), "00") << "until the panel first opens";
    EXPECT_EQ(bars(), (std::array<float, 4>{25, 25, 25, 25}));
    EXPECT_EQ(engine().audio().count("playMusic", "sounds/MainUI.ogg"), 1u);
}

TEST_F(MissionTest, PointsMoveBetweenTheBalanceAndThePropertiesWithinTheirLimits) {
    struct Case {
        const char* what;
        W saved;
        // The sign holds the direction, which works only with property constants above zero.
        // {-ARMOR, 3} on one armour point gives back that point, and the other two presses do
        // nothing.
        std::vector<std::pair<int, int>> presses; // +value: add, -value: reduce
        W work;
    } cases[] = {
        {"add spends a free point", {3, 5, 5, 5, 5}, {{SPEED, 1}, {ATTACK, 1}}, {1, 6, 5, 6, 5}},
        {"no free points: add does nothing",
         {0, 5, 5, 5, 5},
         {{SPEED, 1}, {BONUS, 1}},
         {0, 5, 5, 5, 5}},
        {"a full property takes no more",
         {4, 20, 5, 5, 5},
         {{SPEED, 1}, {ARMOR, 1}},
         {3, 20, 6, 5, 5}},
        {"reduce returns a point", {0, 5, 5, 5, 5}, {{-ARMOR, 2}}, {2, 5, 3, 5, 5}},
        {"an empty property ignores reduce",
         {0, 0, 1, 5, 5},
         {{-SPEED, 1}, {-ARMOR, 3}},
         {1, 0, 0, 5, 5}},
        {"points can be moved all the way",
         {0, 5, 5, 5, 5},
         {{-BONUS, 5}, {SPEED, 5}},
         {0, 10, 5, 5, 0}},
    };
    for (const Case& c : cases) {
        brief(1, c.saved);
        adjust();
        // Moving points never changes this sum: 3 free and four times 5 make 23 before and after
        // the presses.
        const int total = c.saved[0] + c.saved[1] + c.saved[2] + c.saved[3] + c.saved[4];
        // Forgets the click of Adjust, so that the count of zero further down speaks for the add
        // and reduce buttons alone.
        engine().audio().clear();
        for (const auto& [value, times] : c.presses) {
            if (value > 0)
                add(value, times);
            else
                reduce(-value, times);
            EXPECT_EQ(totalLabel()->getString(), label(total))
                << c.what << ": the total stays as points move";
        }
        const std::array<int, 5> work = shown();
        EXPECT_EQ(work, c.work) << c.what;
        EXPECT_EQ(freeLabel()->getString(), label(c.work[0])) << c.what;
        EXPECT_EQ(bars(), (std::array<float, 4>{c.work[1] * 5.0f, c.work[2] * 5.0f,
                                                c.work[3] * 5.0f, c.work[4] * 5.0f}))
            << c.what;
        EXPECT_EQ(clicks(), 0u) << "add and reduce are silent";
        // The store must still hold the starting values, since neither Save nor Back has been
        // pressed.
        EXPECT_EQ(stored(), c.saved) << c.what << ": nothing saved yet";
    }
}

TEST_F(MissionTest, SaveKeepsTheEditsAndBackDropsThem) {
    brief(2, {4, 5, 5, 5, 5});
    adjust();
    add(SPEED, 2);
    tap(button("%sBack.png"));
    EXPECT_TRUE(briefing()->isVisible());
    EXPECT_FALSE(configuration()->isVisible());
    EXPECT_EQ(stored(), (W{4, 5, 5, 5, 5}));
    // Dropped edits must not reach the global data either, as the battle would read them from
    // there.
    EXPECT_EQ(global().getPlayerSpeed(), 5);

    adjust();
    EXPECT_EQ(shown(), (W{4, 5, 5, 5, 5})) << "Back dropped the edits";
    EXPECT_EQ(bars()[0], 25.0f);
    EXPECT_EQ(freeLabel()->getString(), "04");
    // From 4 free points, three go to armour and one comes back from bonus: free 4 - 3 + 1 = 2,
    // armour 8, bonus 4.
    add(ARMOR, 3);
    reduce(BONUS);
    tap(button("%sSave.png"));
    EXPECT_TRUE(briefing()->isVisible());
    EXPECT_EQ(stored(), (W{2, 5, 8, 5, 4})) << "saved to the store";
    EXPECT_EQ(global().getPlayerArmor(), 8);
    EXPECT_EQ(global().getPlayerPoint(), 2);

    adjust();
    EXPECT_EQ(shown(), (W{2, 5, 8, 5, 4})) << "the saved state is the new start";
    // The add and reduce presses in between are silent, so only the five menu buttons count.
    EXPECT_EQ(clicks(), 5u) << "Adjust, Back, Adjust, Save, Adjust";
}

TEST_F(MissionTest, StartFliesTheChosenMissionWithTheChosenFighterAndTheSavedPoints) {
    brief(4, {2, 5, 5, 5, 5});
    // Fighter IDs count from zero as well, so 2 is the third fighter, expected below as
    // PLAYER_PLANE_03.
    global().setSelectedPlayerID(2); // chosen on the screen before
    adjust();
    add(ATTACK, 2);
    tap(button("%sSave.png"));
    adjust();
    // Gives the panel a state that differs from the saved one: attack 4 and 3 free points. The
    // battle must still get the saved attack 7 and 0 free.
    reduce(ATTACK, 3); // not saved: the battle does not see it
    tap(button("%sBack.png"));
    tap(button("%sStartGame.png"));
    GameScene* battle = screen<GameScene>();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(global().getCurLevelData().nLevel, 4);
    EXPECT_TRUE(test::showsMap(battle, 4));
    EXPECT_EQ(global().getSelectKind(), PLAYER_PLANE_03);
    EXPECT_EQ(global().getPlayerAttack(), 7);
    EXPECT_EQ(global().getPlayerPoint(), 0);
}

TEST_F(MissionTest, OnTheDesktopTheBriefingHasABackButtonToMissionSelection) {
    // The box of `node` on the screen.
    auto screenBox = [](const eng::Node* node) {
        const eng::Rect b = node->getBoundingBox();
        const eng::Vec2 low = node->getParent()->convertToWorldSpace(b.origin);
        return eng::Rect(low.x, low.y, b.size.width, b.size.height);
    };
    for (bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop" : "touch screen");
        // Set before the briefing is created, because the scene decides while it is built whether
        // to add the button.
        eng::Director::get().setInputKind(desktop ? eng::InputKind::Desktop
                                                  : eng::InputKind::Touch);
        brief(2, {3, 5, 5, 5, 5});
        const std::vector<eng::MenuItem*> backs =
            test::findAll<eng::MenuItem>(briefing(), [](eng::MenuItem* item) {
                return test::showsFrame(item, test::langFrame("%sBack.png"));
            });
        if (!desktop) {
            EXPECT_TRUE(backs.empty()) << "the phone has its back key";
            continue;
        }
        ASSERT_EQ(backs.size(), 1u);
        const eng::Rect back = screenBox(backs[0]);
        EXPECT_GE(back.minX(), 0);
        EXPECT_GE(back.minY(), 0);
        // The screen is 800 points high; the button has to stay below a strip at the top as tall
        // as the banner bar.
        EXPECT_LE(back.maxY(), 800 - nodeOf(m_brief, "Bannerbar.png")->getContentSize().height);
        for (eng::Node* other : briefing()->getChildren()) {
            // Skips the button itself, which would of course overlap its own box.
            if (other != backs[0]) {
                EXPECT_FALSE(back.intersects(screenBox(other))) << "covers another button";
            }
        }
        // Leaves only the click of the tap below to be counted.
        engine().audio().clear();
        tap(backs[0]);
        EXPECT_NE(screen<LevelScene>(), nullptr);
        EXPECT_EQ(clicks(), 1u);
    }
}
