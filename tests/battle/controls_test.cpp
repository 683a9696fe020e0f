// The battle controls: pause and continue, touch steering below the heads-up
// band, the double tap for the held item, the bomb button, back to the menu.

#include "battle_fixture.h"

#include <cstdio>
#include <string>

namespace {

/// A point clear of every button.
constexpr eng::Vec2 OPEN_SKY{300, 400};

// Looks for the name with its quotes, so a longer name that merely contains it doesn't match. It
// scans the whole recorded list and removes nothing, so an earlier message of the same name counts
// as well.
bool sent(eng::HeadlessEngine& engine, const std::string& name) {
    for (const std::string& m : engine.messages().messages())
        if (m.find("\"" + name + "\"") != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(BattleTest, PauseStopsTheClockAndTheFighterUntilContinue) {
    startBattle(1);
    waitForActiveFighter();
    CPlayerSprite* fighter = m_layer->getPlayer();
    // The finger stays down from here on, so the move made during the pause belongs to a touch
    // that is already steering.
    engine().touchBegan(OPEN_SKY);
    step(5, true);

    m_layer->pauseCallback(nullptr);
    // Clock and position are taken after the pause call; both must be unchanged 30 steps later and
    // must have moved on after continue.
    const float clock = m_layer->getLevelTime();
    const eng::Vec2 where = fighter->getPosition();
    EXPECT_TRUE(eng::Director::get().isPaused());
    EXPECT_TRUE(node("PauseBG.png")->isVisible());
    EXPECT_TRUE(item("%sContinue.png")->isVisible());
    EXPECT_TRUE(item("%sBackMain.png")->isVisible());
    EXPECT_FALSE(item("Pause.png")->isEnabled());
    EXPECT_FALSE(item("SupperBomb.png")->isEnabled());
    EXPECT_EQ(engine().audio().count("pauseMusic"), 1u);
    EXPECT_TRUE(sent(engine(), "showFullScreen"));

    // Touches still arrive while paused; they move nothing until continue.
    engine().touchMoved({100, 200});
    step(30);
    EXPECT_FLOAT_EQ(m_layer->getLevelTime(), clock);
    EXPECT_EQ(fighter->getPosition(), where);

    m_layer->continueCallback(nullptr);
    EXPECT_FALSE(eng::Director::get().isPaused());
    EXPECT_FALSE(node("PauseBG.png")->isVisible());
    EXPECT_TRUE(item("Pause.png")->isEnabled());
    EXPECT_EQ(engine().audio().count("resumeMusic"), 1u);
    // One click for the pause and one for the continue.
    EXPECT_EQ(engine().audio().count("playEffect", "sounds/Click_01.ogg"), 2u);
    step(5, true);
    EXPECT_GT(m_layer->getLevelTime(), clock);
    EXPECT_NE(fighter->getPosition(), where);
    // The move to (100, 200) arrived during the pause, yet it sets the course once the battle goes
    // on. The target lies 5 points above the finger, hence 205.
    EXPECT_EQ(fighter->getTargetPoint(), (eng::Vec2{100, 205}));
}

TEST_F(BattleTest, TappingThePanelButtonsPausesAndContinuesWithoutSteering) {
    startBattle(1);
    waitForActiveFighter();
    CPlayerSprite* fighter = m_layer->getPlayer();
    // Unchanged at the end only if neither tap got through to the steering.
    const eng::Vec2 target = fighter->getTargetPoint();
    // The buttons sit below the top band; the menu keeps their taps to itself.
    engine().tap(
        item("Pause.png")->getParent()->convertToWorldSpace(item("Pause.png")->getPosition()));
    EXPECT_TRUE(eng::Director::get().isPaused());
    EXPECT_TRUE(item("%sContinue.png")->isVisible());
    // A button's position is relative to its menu, so it is converted through the parent to get
    // the screen point to tap.
    engine().tap(item("%sContinue.png")
                     ->getParent()
                     ->convertToWorldSpace(item("%sContinue.png")->getPosition()));
    EXPECT_FALSE(eng::Director::get().isPaused());
    EXPECT_FALSE(node("PauseBG.png")->isVisible());
    EXPECT_EQ(fighter->getTargetPoint(), target);
}

TEST_F(BattleTest, TouchesInTheTopBandDoNotSteer) {
    startBattle(1);
    waitForActiveFighter();
    CPlayerSprite* fighter = m_layer->getPlayer();
    // The band begins at exactly 725: a touch at 724.5 still steers, to 729.5, while one at 725
    // leaves the target alone.
    struct Case {
        float y;
        bool steers;
    } cases[] = {{100, true}, {724.5f, true}, {725, false}, {790, false}};
    for (const Case& c : cases) {
        const eng::Vec2 before = fighter->getTargetPoint();
        engine().touchBegan({300, c.y});
        engine().touchEnded({300, c.y});
        if (c.steers)
            EXPECT_EQ(fighter->getTargetPoint(), (eng::Vec2{300, c.y + 5})) << c.y;
        else
            EXPECT_EQ(fighter->getTargetPoint(), before) << c.y;
        // 40 frames are two thirds of a second, longer than the half second within which two taps
        // count as double.
        step(40, true); // apart, so no double tap
    }
    // A drag steers the same way.
    engine().touchBegan({200, 300});
    engine().touchMoved({250, 760});
    // The move to 760 lies in the band and is ignored as a whole, x included, so the target is
    // still the one from the first touch at (200, 300).
    EXPECT_EQ(fighter->getTargetPoint(), (eng::Vec2{200, 305}));
    // Entering the band doesn't end the drag: the same touch steers again as soon as it is back
    // below.
    engine().touchMoved({250, 350});
    EXPECT_EQ(fighter->getTargetPoint(), (eng::Vec2{250, 355}));
}

TEST_F(BattleTest, APointerOutsideThePlayfieldKeepsTheWholeFighterInSight) {
    // A drag that leaves the window, or a click in a letter-box bar, steers
    // to the edge, where the whole fighter stays on the screen; inside the
    // playfield a touch steers as ever, however near the edge.
    startBattle(1);
    waitForActiveFighter();
    CPlayerSprite* fighter = m_layer->getPlayer();
    // Half the fighter's size is the closest its centre may come to an edge when the pointer is
    // outside the playfield.
    const float w = fighter->getContentSize().width / 2, h = fighter->getContentSize().height / 2;
    ASSERT_GT(w, 1);
    // Each axis is limited by itself: (-60, 300) gives the left limit for x but the usual 300 + 5
    // for y. Below the screen y becomes the half height, with no 5 added. A touch at x = 2 is
    // inside and keeps its 2, even though part of the fighter is then out of sight.
    struct Case {
        eng::Vec2 at;
        eng::Vec2 target;
    } cases[] = {
        {{-60, 300}, {w, 305}}, {{530, 300}, {480 - w, 305}}, {{200, -90}, {200, h}},
        {{-5, -5}, {w, h}},     {{900, 100}, {480 - w, 105}}, {{2, 300}, {2, 305}},
        {{479, 0}, {479, 5}},
    };
    // One touch is held through all the cases, so they are moves of a single drag.
    engine().touchBegan({240, 300});
    for (const Case& c : cases) {
        engine().touchMoved(c.at);
        EXPECT_EQ(fighter->getTargetPoint(), c.target) << c.at.x << "," << c.at.y;
    }
    engine().touchEnded({240, 300});
    // Time enough that the next touch doesn't make a double tap with this one.
    step(40, true);
    engine().touchBegan({-40, 200}); // a click in the left bar
    EXPECT_EQ(fighter->getTargetPoint(), (eng::Vec2{w, 205}));
    engine().touchMoved({250, 900}); // up past the top: the band rule holds
    // The move to (250, 900) changes nothing, not even x, so the target of the click before it
    // remains.
    EXPECT_EQ(fighter->getTargetPoint(), (eng::Vec2{w, 205}));
}

TEST_F(BattleTest, DoubleTapUsesTheHeldItemOnlyUnderDouble) {
    // At 60 frames per second 29 frames are 0.483 s and 31 are 0.517 s, one on each side of the
    // limit. 30 frames would fall right on it, where rounding decides.
    struct Case {
        bool doubleControl;
        int framesApart;
        bool used;
    } cases[] = {// Less than half a second apart on the battle clock: 29 frames are, 31 are not.
                 {true, 12, true},
                 {true, 29, true},
                 {true, 31, false},
                 {true, 40, false},
                 {false, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "double " << c.doubleControl << " apart " << c.framesApart);
        global().reloadFromStore();
        global().setDoubleControl(c.doubleControl);
        // Set as the opposite of the double control, so exactly one of the two is on in each case.
        global().setRunControl(!c.doubleControl);
        startBattle(1);
        waitForActiveFighter();
        global().setHoldItem(ITEM_SHIELD_TAKEN);
        // The slot's icon is looked up only after a frame has run with the item held.
        step(1, true);
        eng::Sprite* icon = holdItemIcon("Item_ShieldTaken_01.png");
        ASSERT_NE(icon, nullptr) << "the slot shows the held shield";
        EXPECT_TRUE(icon->isVisible());

        engine().tap(OPEN_SKY);
        step(c.framesApart, true);
        engine().tap(OPEN_SKY);
        // Slot and shield are checked straight after the second tap, with no frame between: the
        // item is used by the touch itself. The icon follows a frame later.
        EXPECT_EQ(global().getHoldItem(), c.used ? ITEM_NONE : ITEM_SHIELD_TAKEN);
        EXPECT_EQ(m_layer->getPlayer()->isShieldTaken(), c.used);
        step(1, true);
        EXPECT_EQ(icon->isVisible(), !c.used);
    }
}

TEST_F(BattleTest, BombButtonNeedsMoreThanNinetyNinePercent) {
    startBattle(1);
    waitForActiveFighter();
    // Each call adds half a percent, so 198 calls give exactly 99, which is not yet enough; the
    // 199th makes it 99.5.
    for (int i = 0; i < 198; ++i)
        global().addBombPercentage();
    ASSERT_FLOAT_EQ(global().getBombPercentage(), 99.0f);
    m_layer->fireBombCallback(nullptr);
    step(60, true);
    EXPECT_EQ(bombsLaunched(), 0);
    // A refused press must not cost any charge.
    EXPECT_FLOAT_EQ(global().getBombPercentage(), 99.0f);

    global().addBombPercentage();
    m_layer->fireBombCallback(nullptr);
    // The charge is spent at the press, before a frame has run and before the first bomb is out.
    EXPECT_FLOAT_EQ(global().getBombPercentage(), 0.0f);
    step(1, true);
    // The first bomb leaves on the first frame. The other nine follow over 0.9 s, so all ten are
    // out within the 60 frames run by the next check.
    EXPECT_EQ(bombsLaunched(), 1);
    step(59, true);
    EXPECT_EQ(bombsLaunched(), 10) << "ten bombs over 0.9 s";
    // Another second without a new bomb shows that the series has ended and doesn't repeat.
    step(60, true);
    EXPECT_EQ(bombsLaunched(), 10);
    EXPECT_FLOAT_EQ(barOn("SupperBomb.png")->getPercentage(), 0.0f);
}

TEST_F(BattleTest, BackAfterAClearBriefsTheNextMissionExceptAfterSeven) {
    // After mission 3 the current level becomes 4; after mission 7 it stays 7 instead of going on
    // to 8, the endless mission.
    struct Case {
        int level;
        int next;
    } cases[] = {{3, 4}, {7, 7}};
    for (const Case& c : cases) {
        global().reloadFromStore();
        startBattle(c.level);
        waitForActiveFighter();
        // The flag stands in for beating the boss, so the approach can begin without playing
        // through the waves.
        global().setLevelClear(true);
        // 20 s cover approach, landing and the result count-up; the mission has to be finished
        // before the back button is pressed.
        step(60 * 20, true);
        ASSERT_EQ(m_layer->getState(), GameScene::LEVEL_STATE_FINISHED);
        m_layer->backMainCallback(nullptr);
        step(1);
        EXPECT_EQ(global().getCurLevelData().nLevel, c.next) << "cleared " << c.level;
        EXPECT_NE(eng::Director::get().getRunningScene(), nullptr);
    }
}

TEST_F(BattleTest, TiltReachesTheFighterOnlyUnderTiltControl) {
    for (bool tilt : {false, true}) {
        global().reloadFromStore();
        global().setGravityControl(tilt);
        // Touch is switched the opposite way, so the fighter has one way of steering in each
        // round. Without tilt control the offset must stay zero although the engine reports a
        // tilt.
        global().setTouchControl(!tilt);
        startBattle(1);
        waitForActiveFighter();
        engine().tilt(0.5, -0.25);
        EXPECT_EQ(m_layer->getPlayer()->getGravityOffset(),
                  tilt ? (eng::Vec2{0.5f, -0.25f}) : (eng::Vec2{}))
            << tilt;
    }
}

TEST_F(BattleTest, TiltHoldsTheWholeFighterOnTheScreenBelowTheHeadsUpDisplay) {
    global().setGravityControl(true);
    global().setTouchControl(false);
    startBattle(1);
    waitForActiveFighter();
    // The lower edge of the heads-up display, on the screen.
    const eng::Node* hud = test::findByFrame(m_layer, "GameBG.png");
    ASSERT_NE(hud, nullptr);
    // The picture's own origin is its lower left corner, so its converted y is the lower edge on
    // the screen.
    const float hudBottom = hud->convertToWorldSpace({0, 0}).y;
    ASSERT_LT(hudBottom, 800 - GameScene::HUD_BAND);
    // The four corners, then one direction on each axis alone. The rounds share one battle, so the
    // fighter starts each from where the last tilt left it.
    for (const eng::Vec2 tilt : {eng::Vec2{-1, 1}, eng::Vec2{1, 1}, eng::Vec2{-1, -1},
                                 eng::Vec2{1, -1}, eng::Vec2{-1, 0}, eng::Vec2{0, 1}}) {
        engine().tilt(tilt.x, tilt.y);
        // Five seconds of steady tilt, enough to cross the screen and come to rest against the
        // edge.
        step(300, true);
        // Fetched again in each round, because the layer replaces its fighter when one is lost.
        CPlayerSprite* fighter = m_layer->getPlayer();
        ASSERT_NE(fighter, nullptr);
        // The bank frame on show.
        const eng::Node* picture = test::findNode(fighter, [](eng::Node* n) {
            // The picture changes with the bank, so any of the nine frames is accepted, but only
            // on a visible node.
            for (int frame = 1; frame <= 9; ++frame)
                if (n->isVisible() &&
                    test::showsFrame(n, "PC_Plane01_000" + std::to_string(frame) + ".png"))
                    return true;
            return false;
        });
        ASSERT_NE(picture, nullptr);
        // The box is in the coordinates of the picture's parent, so its two corners are converted
        // through the fighter. Measuring the picture rather than the fighter's centre shows
        // whether a wing sticks out.
        const eng::Rect box = picture->getBoundingBox();
        const eng::Vec2 low = fighter->convertToWorldSpace(box.origin);
        const eng::Vec2 high = fighter->convertToWorldSpace(
            {box.origin.x + box.size.width, box.origin.y + box.size.height});
        SCOPED_TRACE(testing::Message() << "tilt " << tilt.x << "," << tilt.y);
        EXPECT_GE(low.x, 0);
        EXPECT_LE(high.x, 480);
        EXPECT_GE(low.y, 0);
        EXPECT_LE(high.y, hudBottom);
        // Held against an edge it is there, not short of it.
        if (tilt.x != 0) {
            // A tilt to the left must bring the left side to 0, one to the right the right side to
            // 480. Without this, a fighter that never moved would pass the limits above.
            EXPECT_FLOAT_EQ(tilt.x < 0 ? low.x : high.x, tilt.x < 0 ? 0.0f : 480.0f);
        }
    }
}

TEST_F(BattleTest, LeavingFromThePausePanelBooksNothing) {
    // Leaving is tried from the waves, the boss fight and the approach, where the mission already
    // counts as cleared, and from the endless mission.
    struct Case {
        int mission;
        int state; // where the mission is when the player leaves
    } const cases[] = {
        {1, GameScene::LEVEL_STATE_WAVES},
        {1, GameScene::LEVEL_STATE_BOSS},
        {8, GameScene::LEVEL_STATE_WAVES},
        {3, GameScene::LEVEL_STATE_APPROACH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << " state " << c.state);
        eng::Settings& store = eng::Director::get().settings();
        // 16 characters are enough: "Level03Score" takes 12 and the closing zero.
        char scoreKey[16], pointKey[16];
        std::snprintf(scoreKey, sizeof scoreKey, "Level%02dScore", c.mission);
        std::snprintf(pointKey, sizeof pointKey, "Level%02dPoint", c.mission);
        store.setInt(scoreKey, 500);
        store.setInt("PlayerPoint", 7);
        const bool earnsPoints = c.mission <= 7; // the endless mission has no point key
        if (earnsPoints)
            store.setInt(pointKey, 1);
        // Loads the numbers just put into the store, so memory and store agree before the battle
        // starts.
        global().reloadFromStore();
        ASSERT_EQ(global().getScoreByLevel(c.mission), 500);
        const int total = global().getTotalScore();

        startBattle(c.mission);
        waitForActiveFighter();
        // The waves last 120 s, so 121 s of frames lead into the boss fight.
        if (c.state == GameScene::LEVEL_STATE_BOSS)
            step(60 * 121, true);
        // A score well above the best, and a few kills.
        global().addScore(12340);
        for (int kind = 0; kind < 4; ++kind) {
            global().addAirScore(kind);
            global().addDesAirScore(kind);
        }
        if (c.state == GameScene::LEVEL_STATE_APPROACH) {
            global().setLevelClear(true);
            // One frame is enough for the loop to see the flag and go over to the approach.
            step(1, true);
        }
        ASSERT_EQ(m_layer->getState(), c.state);

        m_layer->pauseCallback(nullptr);
        m_layer->backMainCallback(nullptr);
        step(1);
        // The battle was left while paused, so the pause has to be lifted for the next scene to
        // run.
        EXPECT_FALSE(eng::Director::get().isPaused());
        // Checked in memory first, then in the store, and once more after a reload, which would
        // bring up anything written under way.
        EXPECT_EQ(global().getScoreByLevel(c.mission), 500);
        EXPECT_EQ(global().getTotalScore(), total);
        EXPECT_EQ(global().getCurPoint(), 7);
        EXPECT_EQ(store.getInt(scoreKey), 500);
        EXPECT_EQ(store.getInt("PlayerPoint"), 7);
        if (earnsPoints) {
            EXPECT_EQ(store.getInt(pointKey), 1);
        }
        global().reloadFromStore();
        EXPECT_EQ(global().getScoreByLevel(c.mission), 500) << "nothing new was stored";
        EXPECT_EQ(global().getCurPoint(), 7);
    }
}
