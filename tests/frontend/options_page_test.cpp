// The options page of the main menu: sound switches and volumes, difficulty
// and the two exclusive pairs of control modes, saved when the page is left.

#include "frontend_fixture.h"

#include "frontend/MainUIScene.h"

namespace {

class OptionsPageTest : public FrontendTest {
protected:
    void openOptions() {
        m_menu = show<MainUIScene>(MainUIScene::createScene());
        ASSERT_NE(m_menu, nullptr);
        while (m_menu->getCurItem() != MainUIScene::ITEM_OPTIONS)
            tap(itemOf(m_menu, "RightArrow.png"));
        tap(m_menu->getMainItems()[MainUIScene::ITEM_OPTIONS]);
        ASSERT_TRUE(m_menu->getOptionMenu()->isVisible());
    }
    static bool ticked(eng::MenuItemToggle* box) {
        return box->getSelectedIndex() == MainUIScene::BOX_TICKED;
    }
    MainUIScene* m_menu = nullptr;
};

} // namespace

TEST_F(OptionsPageTest, SavedSoundOptionsApplyAtSetUp) {
    struct Case {
        bool musicOff, fxOff;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        global().reloadFromStore();
        store().setBool("Music", c.musicOff);
        store().setBool("FX", c.fxOff);
        store().setFloat("MusicValue", 0.25f);
        store().setFloat("FXValue", 0.75f);
        global().reloadFromStore();
        openOptions();
        EXPECT_EQ(ticked(m_menu->getMusicToggle()), c.musicOff);
        EXPECT_EQ(ticked(m_menu->getFXToggle()), c.fxOff);
        EXPECT_FLOAT_EQ(engine().audio().getMusicVolume(), c.musicOff ? 0.0f : 0.25f);
        EXPECT_FLOAT_EQ(engine().audio().getEffectsVolume(), c.fxOff ? 0.0f : 0.75f);
        EXPECT_EQ(m_menu->getMusicSlider()->isEnabled(), !c.musicOff);
        EXPECT_EQ(m_menu->getFXSlider()->isEnabled(), !c.fxOff);
        EXPECT_FLOAT_EQ(m_menu->getMusicSlider()->getValue(), 0.25f);
        EXPECT_FLOAT_EQ(m_menu->getFXSlider()->getValue(), 0.75f);
    }
}

TEST_F(OptionsPageTest, SilencingAChannelKeepsItsVolumeForWhenItComesBack) {
    struct Channel {
        const char* name;
        eng::MenuItemToggle* (MainUIScene::*box)() const;
        eng::Slider* (MainUIScene::*slider)() const;
        bool (CGlobalData::*off)() const;
        float (CGlobalData::*volume)() const;
        float (eng::RecordingAudio::*played)() const;
    } channels[] = {
        {"music", &MainUIScene::getMusicToggle, &MainUIScene::getMusicSlider,
         &CGlobalData::isOpenMusic, &CGlobalData::getMusicVolume,
         &eng::RecordingAudio::getMusicVolume},
        {"effects", &MainUIScene::getFXToggle, &MainUIScene::getFXSlider, &CGlobalData::isOpenFX,
         &CGlobalData::getFXVolume, &eng::RecordingAudio::getEffectsVolume},
    };
    for (const Channel& ch : channels) {
        global().reloadFromStore();
        openOptions();
        eng::Slider* slider = (m_menu->*ch.slider)();
        eng::RecordingAudio& audio = engine().audio();
        slider->setValue(0.8f);
        EXPECT_FLOAT_EQ((global().*ch.volume)(), 0.8f) << ch.name;
        EXPECT_FLOAT_EQ((audio.*ch.played)(), 0.8f) << ch.name;

        tap((m_menu->*ch.box)());
        EXPECT_TRUE((global().*ch.off)()) << ch.name;
        EXPECT_TRUE(ticked((m_menu->*ch.box)())) << "a tick marks a silenced " << ch.name;
        EXPECT_FLOAT_EQ((audio.*ch.played)(), 0.0f) << ch.name;
        EXPECT_FALSE(slider->isEnabled()) << ch.name;
        // A value pushed into the silenced slider springs back.
        slider->setValue(0.1f);
        EXPECT_FLOAT_EQ(slider->getValue(), 0.8f) << ch.name;
        EXPECT_FLOAT_EQ((global().*ch.volume)(), 0.8f) << ch.name;
        EXPECT_FLOAT_EQ((audio.*ch.played)(), 0.0f) << ch.name;

        tap((m_menu->*ch.box)());
        EXPECT_FALSE((global().*ch.off)()) << ch.name;
        EXPECT_FLOAT_EQ((audio.*ch.played)(), 0.8f) << ch.name;
        EXPECT_TRUE(slider->isEnabled()) << ch.name;
    }
}

TEST_F(OptionsPageTest, ControlPairsStayExclusiveAndATickedBoxStaysTicked) {
    openOptions();
    struct Case {
        eng::MenuItemToggle* (MainUIScene::*tapped)() const;
        bool touch, gravity, run, dbl; // the options afterwards
    } cases[] = {
        // First run: touch and run are chosen. Tapping a ticked box changes nothing.
        {&MainUIScene::getTouchToggle, true, false, true, false},
        {&MainUIScene::getGravityToggle, false, true, true, false},
        {&MainUIScene::getGravityToggle, false, true, true, false},
        {&MainUIScene::getDoubleToggle, false, true, false, true},
        {&MainUIScene::getRunToggle, false, true, true, false},
        {&MainUIScene::getTouchToggle, true, false, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        tap((m_menu->*c.tapped)());
        EXPECT_EQ(global().isTouchControl(), c.touch) << i;
        EXPECT_EQ(global().isGravityControl(), c.gravity) << i;
        EXPECT_EQ(global().isRunControl(), c.run) << i;
        EXPECT_EQ(global().isDoubleControl(), c.dbl) << i;
        EXPECT_EQ(ticked(m_menu->getTouchToggle()), c.touch) << i;
        EXPECT_EQ(ticked(m_menu->getGravityToggle()), c.gravity) << i;
        EXPECT_EQ(ticked(m_menu->getRunToggle()), c.run) << i;
        EXPECT_EQ(ticked(m_menu->getDoubleToggle()), c.dbl) << i;
    }
}

TEST_F(OptionsPageTest, ChangesReachTheStoreOnlyWhenThePageIsLeft) {
    openOptions();
    tap(m_menu->getMusicToggle());
    tap(m_menu->getGravityToggle());
    tap(m_menu->getDoubleToggle());
    m_menu->getFXSlider()->setValue(0.3f);
    m_menu->getDifficultySlider()->setValue(0.6f);
    EXPECT_FLOAT_EQ(global().getDifficultyVolume(), 0.6f) << "in memory at once";
    EXPECT_FALSE(store().getBool("Music", false));
    EXPECT_FLOAT_EQ(store().getFloat("Difficulty", -1), 0.0f);

    tap(m_menu->getBackItem());
    EXPECT_TRUE(store().getBool("Music", false));
    EXPECT_FALSE(store().getBool("Touch", true));
    EXPECT_TRUE(store().getBool("Gravity", false));
    EXPECT_FALSE(store().getBool("Run", true));
    EXPECT_TRUE(store().getBool("Double", false));
    EXPECT_FLOAT_EQ(store().getFloat("FXValue", -1), 0.3f);
    EXPECT_FLOAT_EQ(store().getFloat("Difficulty", -1), 0.6f);

    // A later run of the game starts with them.
    global().reloadFromStore();
    EXPECT_TRUE(global().isOpenMusic());
    EXPECT_TRUE(global().isGravityControl());
    EXPECT_FLOAT_EQ(global().getDifficultyVolume(), 0.6f);
}

TEST_F(OptionsPageTest, LeavingAnotherPageWritesNoOptions) {
    openOptions();
    m_menu->getDifficultySlider()->setValue(0.9f);
    tap(m_menu->getBackItem());
    EXPECT_FLOAT_EQ(store().getFloat("Difficulty", -1), 0.9f);
    m_menu->getDifficultySlider()->setValue(0.4f); // hidden now; only memory changes
    tap(itemOf(m_menu, "RightArrow.png"));         // help
    tap(m_menu->getMainItems()[MainUIScene::ITEM_HELP]);
    tap(m_menu->getBackItem());
    EXPECT_FLOAT_EQ(store().getFloat("Difficulty", -1), 0.9f);
}
