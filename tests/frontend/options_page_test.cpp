// The options page of the main menu: sound switches and volumes, difficulty
// and the two exclusive pairs of control modes, saved when the page is left.

#include "frontend_fixture.h"
#include "main_menu_nodes.h"

#include "frontend/MainUIScene.h"

namespace {

// Opens the options page, changes it by taps and slider values, and compares the page's widgets,
// the options held in memory, the sound output and the settings store. openOptions has to run
// before a test touches a box or slider, because it fills m_menu and m_boxes, through which they
// are reached. A change acts on memory and sound at once, while the store receives it when the
// Back item of this page is tapped, so the tests read the store on both sides of that tap.
class OptionsPageTest : public FrontendTest {
protected:
    // Turns the carousel to the right one item at a time until options is the current item, then
    // taps it. The loop stops after ITEM_COUNT turns, so a carousel that does not move ends in a
    // failed check below and not in an endless loop.
    void openOptions() {
        m_menu = show<MainUIScene>(MainUIScene::createScene());
        ASSERT_NE(m_menu, nullptr);
        for (int turn = 0; turn < MainUIScene::ITEM_COUNT &&
                           test::currentItem(m_menu) != MainUIScene::ITEM_OPTIONS;
             ++turn)
            tap(itemOf(m_menu, "RightArrow.png"));
        tap(test::carouselItems(m_menu)[MainUIScene::ITEM_OPTIONS]);
        m_boxes = test::optionBoxes(m_menu);
        ASSERT_NE(m_boxes.menu, nullptr);
        ASSERT_TRUE(m_boxes.menu->isVisible());
    }
    eng::Slider* slider(int tag) const { return test::slider(m_menu, tag); }
    // A box shows its state through the selected index. On the two sound boxes a tick means
    // silence, not sound.
    static bool ticked(eng::MenuItemToggle* box) {
        return box->getSelectedIndex() == MainUIScene::BOX_TICKED;
    }
    MainUIScene* m_menu = nullptr;
    test::OPTION_BOXES m_boxes;
};

} // namespace

TEST_F(OptionsPageTest, SavedSoundOptionsApplyAtSetUp) {
    struct Case {
        // Both flags mean off: true ticks the box, mutes the channel and disables its slider.
        bool musicOff, fxOff;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        global().reloadFromStore();
        store().setBool("Music", c.musicOff);
        store().setBool("FX", c.fxOff);
        store().setFloat("MusicValue", 0.25f);
        store().setFloat("FXValue", 0.75f);
        // Brings the values just written to the store into memory, from which the page is then set
        // up.
        global().reloadFromStore();
        openOptions();
        EXPECT_EQ(ticked(m_boxes.music), c.musicOff);
        EXPECT_EQ(ticked(m_boxes.fx), c.fxOff);
        EXPECT_FLOAT_EQ(engine().audio().getMusicVolume(), c.musicOff ? 0.0f : 0.25f);
        EXPECT_FLOAT_EQ(engine().audio().getEffectsVolume(), c.fxOff ? 0.0f : 0.75f);
        EXPECT_EQ(slider(MainUIScene::SLIDER_MUSIC)->isEnabled(), !c.musicOff);
        EXPECT_EQ(slider(MainUIScene::SLIDER_FX)->isEnabled(), !c.fxOff);
        // Muting leaves the slider's value alone: with music off the output is 0 while the slider
        // still stands at the saved 0.25.
        EXPECT_FLOAT_EQ(slider(MainUIScene::SLIDER_MUSIC)->getValue(), 0.25f);
        EXPECT_FLOAT_EQ(slider(MainUIScene::SLIDER_FX)->getValue(), 0.75f);
    }
}

TEST_F(OptionsPageTest, SilencingAChannelKeepsItsVolumeForWhenItComesBack) {
    struct Channel {
        const char* name;
        eng::MenuItemToggle* test::OPTION_BOXES::*box;
        int slider; // its tag
        // Returns true when the channel is silenced, although isOpenMusic and isOpenFX read the
        // other way. The member pointers let one test body serve both channels.
        bool (CGlobalData::*off)() const;
        float (CGlobalData::*volume)() const;
        float (eng::RecordingAudio::*played)() const;
    } channels[] = {
        {"music", &test::OPTION_BOXES::music, MainUIScene::SLIDER_MUSIC, &CGlobalData::isOpenMusic,
         &CGlobalData::getMusicVolume, &eng::RecordingAudio::getMusicVolume},
        {"effects", &test::OPTION_BOXES::fx, MainUIScene::SLIDER_FX, &CGlobalData::isOpenFX,
         &CGlobalData::getFXVolume, &eng::RecordingAudio::getEffectsVolume},
    };
    for (const Channel& ch : channels) {
        global().reloadFromStore();
        openOptions();
        eng::Slider* slider = this->slider(ch.slider);
        eng::RecordingAudio& audio = engine().audio();
        slider->setValue(0.8f);
        EXPECT_FLOAT_EQ((global().*ch.volume)(), 0.8f) << ch.name;
        EXPECT_FLOAT_EQ((audio.*ch.played)(), 0.8f) << ch.name;

        tap(m_boxes.*ch.box);
        EXPECT_TRUE((global().*ch.off)()) << ch.name;
        EXPECT_TRUE(ticked(m_boxes.*ch.box)) << "a tick marks a silenced " << ch.name;
        EXPECT_FLOAT_EQ((audio.*ch.played)(), 0.0f) << ch.name;
        EXPECT_FALSE(slider->isEnabled()) << ch.name;
        // A value pushed into the silenced slider springs back.
        slider->setValue(0.1f);
        // The old 0.8 survives in the slider and in memory while the output stays at 0. If the
        // pushed 0.1 were kept, the next tap on the box would bring the sound back at the wrong
        // volume.
        EXPECT_FLOAT_EQ(slider->getValue(), 0.8f) << ch.name;
        EXPECT_FLOAT_EQ((global().*ch.volume)(), 0.8f) << ch.name;
        EXPECT_FLOAT_EQ((audio.*ch.played)(), 0.0f) << ch.name;

        tap(m_boxes.*ch.box);
        EXPECT_FALSE((global().*ch.off)()) << ch.name;
        EXPECT_FLOAT_EQ((audio.*ch.played)(), 0.8f) << ch.name;
        EXPECT_TRUE(slider->isEnabled()) << ch.name;
    }
}

TEST_F(OptionsPageTest, ControlPairsStayExclusiveAndATickedBoxStaysTicked) {
    openOptions();
    struct Case {
        eng::MenuItemToggle* test::OPTION_BOXES::*tapped;
        // In each row exactly one of touch and gravity is set, and exactly one of run and dbl. A
        // tap inside one pair must leave the other pair as it was.
        bool touch, gravity, run, dbl; // the options afterwards
    } cases[] = {
        // First run: touch and run are chosen. Tapping a ticked box changes nothing.
        {&test::OPTION_BOXES::touch, true, false, true, false},
        {&test::OPTION_BOXES::gravity, false, true, true, false},
        {&test::OPTION_BOXES::gravity, false, true, true, false},
        {&test::OPTION_BOXES::dbl, false, true, false, true},
        {&test::OPTION_BOXES::run, false, true, true, false},
        {&test::OPTION_BOXES::touch, true, false, true, false},
    };
    // The rows run in order on one page, so each starts from what the row before left. Row 3 moves
    // the second pair to dbl and row 4 moves it back to run, with gravity staying on through both.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        tap(m_boxes.*c.tapped);
        EXPECT_EQ(global().isTouchControl(), c.touch) << i;
        EXPECT_EQ(global().isGravityControl(), c.gravity) << i;
        EXPECT_EQ(global().isRunControl(), c.run) << i;
        EXPECT_EQ(global().isDoubleControl(), c.dbl) << i;
        // The boxes are compared as well as the options, so that a repeated tap, as in row 2,
        // cannot leave a box unticked while its option is still set.
        EXPECT_EQ(ticked(m_boxes.touch), c.touch) << i;
        EXPECT_EQ(ticked(m_boxes.gravity), c.gravity) << i;
        EXPECT_EQ(ticked(m_boxes.run), c.run) << i;
        EXPECT_EQ(ticked(m_boxes.dbl), c.dbl) << i;
    }
}

TEST_F(OptionsPageTest, ChangesReachTheStoreOnlyWhenThePageIsLeft) {
    openOptions();
    tap(m_boxes.music);
    tap(m_boxes.gravity);
    tap(m_boxes.dbl);
    slider(MainUIScene::SLIDER_FX)->setValue(0.3f);
    slider(MainUIScene::SLIDER_DIFFICULTY)->setValue(0.6f);
    EXPECT_FLOAT_EQ(global().getDifficultyVolume(), 0.6f) << "in memory at once";
    EXPECT_FALSE(store().getBool("Music", false));
    // The fallback is -1, so reading 0 shows that the key is in the store with its old value, not
    // that it is absent.
    EXPECT_FLOAT_EQ(store().getFloat("Difficulty", -1), 0.0f);

    tap(test::backItem(m_menu));
    // Each fallback from here on differs from the expected value, so a key that was not written
    // fails its check. The partner of a chosen mode is written too: tapping gravity also stores
    // Touch as false.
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
    slider(MainUIScene::SLIDER_DIFFICULTY)->setValue(0.9f);
    tap(test::backItem(m_menu));
    EXPECT_FLOAT_EQ(store().getFloat("Difficulty", -1), 0.9f);
    slider(MainUIScene::SLIDER_DIFFICULTY)->setValue(0.4f); // hidden now; only memory changes
    tap(itemOf(m_menu, "RightArrow.png"));                  // help
    tap(test::carouselItems(m_menu)[MainUIScene::ITEM_HELP]);
    tap(test::backItem(m_menu));
    // The first Back stored 0.9 and the slider then put 0.4 into memory. If Back on the help page
    // saved options as well, 0.4 would be read here.
    EXPECT_FLOAT_EQ(store().getFloat("Difficulty", -1), 0.9f);
}
