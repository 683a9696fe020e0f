// The options page: music and effects on or off with their volumes, the
// difficulty, and two exclusive pairs of control modes (steer by touch or by
// tilt; pickups at once or held for a double tap). Changes apply in memory
// at once and reach the settings store when the page is left.

#include "frontend/MainUIScene.h"

#include "frontend/MenuParts.h"
#include "state/GlobalData.h"

namespace {

constexpr const char* SCREEN = "main menu";
/// Side of the empty picture of an unticked box, in points.
constexpr float BOX_SIZE = 46;
/// Check-box places in the option menu (relative to the screen centre).
constexpr eng::Vec2 MUSIC_BOX{-84, 232};
constexpr eng::Vec2 FX_BOX{-84, 134};
constexpr eng::Vec2 TOUCH_BOX{-44, -175};
constexpr eng::Vec2 GRAVITY_BOX{-44, -224};
constexpr eng::Vec2 RUN_BOX{152, -175};
constexpr eng::Vec2 DOUBLE_BOX{152, -224};
/// Slider rows as shares of the screen height, each lifted off its row by
/// a few points to sit on the page's drawn track.
constexpr float MUSIC_ROW = 0.75f;
constexpr float FX_ROW = 0.625f;
constexpr float DIFFICULTY_ROW = 0.4625f;
constexpr float ROW_LIFT = 9;

} // namespace

void MainUIScene::createOptionPanel() {
    CGlobalData& global = CGlobalData::getSingleton();
    // The desktop's page names the mouse and the keys instead of the finger.
    m_pHelpPanel = MenuParts::makeSprite(
        SCREEN, langFrame(MenuParts::isDesktop() ? "%sHelpDesktop.png" : "%sHelp.png"));
    m_pHelpPanel->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    m_pHelpPanel->setVisible(false);
    addChild(m_pHelpPanel);
    m_pOptionPanel = MenuParts::makeSprite(SCREEN, langFrame("%sOption.png"));
    m_pOptionPanel->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    m_pOptionPanel->setVisible(false);
    addChild(m_pOptionPanel);

    m_pOptionMenu = MenuParts::makeCentredMenu(m_winSize);
    m_pOptionMenu->setVisible(false);
    addChild(m_pOptionMenu);

    // A ticked sound box means that channel is silenced.
    m_pMusicToggle = makeCheckBox(global.isOpenMusic(), MUSIC_BOX, &MainUIScene::toMusicOnAndOff);
    m_pMusicSlider = makeSlider("Volume_bar.png", MUSIC_ROW, SLIDER_MUSIC, global.getMusicVolume());
    enableSlider(m_pMusicSlider, !global.isOpenMusic());
    m_pAudio->setMusicVolume(global.isOpenMusic() ? 0.0f : global.getMusicVolume());

    m_pFXToggle = makeCheckBox(global.isOpenFX(), FX_BOX, &MainUIScene::toFXOnAndOff);
    m_pFXSlider = makeSlider("Volume_bar.png", FX_ROW, SLIDER_FX, global.getFXVolume());
    enableSlider(m_pFXSlider, !global.isOpenFX());
    m_pAudio->setEffectsVolume(global.isOpenFX() ? 0.0f : global.getFXVolume());

    m_pDifficultySlider = makeSlider("Difficulty_bar.png", DIFFICULTY_ROW, SLIDER_DIFFICULTY,
                                     global.getDifficultyVolume());

    m_pTouchToggle =
        makeCheckBox(global.isTouchControl(), TOUCH_BOX, &MainUIScene::toTouchOnAndOff);
    m_pGravityToggle =
        makeCheckBox(global.isGravityControl(), GRAVITY_BOX, &MainUIScene::toGravityOnAndOff);
    m_pRunToggle = makeCheckBox(global.isRunControl(), RUN_BOX, &MainUIScene::toRunOnAndOff);
    m_pDoubleToggle =
        makeCheckBox(global.isDoubleControl(), DOUBLE_BOX, &MainUIScene::toDoubleOnAndOff);
}

eng::MenuItemToggle* MainUIScene::makeCheckBox(bool ticked, eng::Vec2 at,
                                               void (MainUIScene::*handler)(eng::MenuItem*)) {
    eng::Sprite* tick = MenuParts::makeSprite(SCREEN, "Select.png");
    eng::Sprite* empty = eng::Sprite::create();
    empty->setContentSize({BOX_SIZE, BOX_SIZE});
    eng::MenuItemToggle* box = eng::MenuItemToggle::create(
        {eng::MenuItemSprite::create(tick, nullptr, nullptr, nullptr),
         eng::MenuItemSprite::create(empty, nullptr, nullptr, nullptr)},
        [this, handler](eng::MenuItem* item) { (this->*handler)(item); });
    box->setSelectedIndex(ticked ? BOX_TICKED : BOX_UNTICKED);
    box->setPosition(at);
    m_pOptionMenu->addItem(box);
    return box;
}

eng::Slider* MainUIScene::makeSlider(const char* fill, float row, int tag, float value) {
    eng::Slider* slider = eng::Slider::create("Volume_BG.png", fill, "Volume_Thumb.png");
    if (!slider) {
        // The option keeps its stored value; only its slider is missing.
        eng::logOnce("%s: missing slider pictures for %s; that slider is left out", SCREEN, fill);
        return nullptr;
    }
    slider->setRange(0.0f, 1.0f);
    slider->setValue(value);
    slider->setTag(tag);
    slider->setPosition(m_winSize.width / 2, row * m_winSize.height - ROW_LIFT);
    slider->setVisible(false);
    slider->setValueChanged([this](eng::Slider* s, float v) { toSliderCallback(s, v); });
    addChild(slider, 0, tag);
    return slider;
}

void MainUIScene::enableSlider(eng::Slider* slider, bool enabled) {
    if (slider)
        slider->setEnabled(enabled);
}

void MainUIScene::showSliders(bool visible) {
    for (eng::Slider* slider : {m_pMusicSlider, m_pFXSlider, m_pDifficultySlider})
        if (slider)
            slider->setVisible(visible);
}

void MainUIScene::toMusicOnAndOff(eng::MenuItem*) {
    CGlobalData& global = CGlobalData::getSingleton();
    global.setMusicONOFF(!global.isOpenMusic());
    const bool off = global.isOpenMusic();
    m_pAudio->setMusicVolume(off ? 0.0f : global.getMusicVolume());
    enableSlider(m_pMusicSlider, !off);
}

void MainUIScene::toFXOnAndOff(eng::MenuItem*) {
    CGlobalData& global = CGlobalData::getSingleton();
    global.setFXONOFF(!global.isOpenFX());
    const bool off = global.isOpenFX();
    m_pAudio->setEffectsVolume(off ? 0.0f : global.getFXVolume());
    enableSlider(m_pFXSlider, !off);
}

void MainUIScene::keepPairChoice(eng::MenuItemToggle* tapped, eng::MenuItemToggle* partner) {
    // The tap has already advanced the tapped box; a ticked box stays ticked.
    if (tapped->getSelectedIndex() != BOX_TICKED)
        tapped->setSelectedIndex(BOX_TICKED);
    partner->setSelectedIndex(BOX_UNTICKED);
}

void MainUIScene::toTouchOnAndOff(eng::MenuItem*) {
    keepPairChoice(m_pTouchToggle, m_pGravityToggle);
    CGlobalData::getSingleton().setTouchControl(true);
    CGlobalData::getSingleton().setGravityControl(false);
}

void MainUIScene::toGravityOnAndOff(eng::MenuItem*) {
    keepPairChoice(m_pGravityToggle, m_pTouchToggle);
    CGlobalData::getSingleton().setGravityControl(true);
    CGlobalData::getSingleton().setTouchControl(false);
}

void MainUIScene::toRunOnAndOff(eng::MenuItem*) {
    keepPairChoice(m_pRunToggle, m_pDoubleToggle);
    CGlobalData::getSingleton().setRunControl(true);
    CGlobalData::getSingleton().setDoubleControl(false);
}

void MainUIScene::toDoubleOnAndOff(eng::MenuItem*) {
    keepPairChoice(m_pDoubleToggle, m_pRunToggle);
    CGlobalData::getSingleton().setDoubleControl(true);
    CGlobalData::getSingleton().setRunControl(false);
}

void MainUIScene::toSliderCallback(eng::Slider* slider, float value) {
    CGlobalData& global = CGlobalData::getSingleton();
    switch (slider->getTag()) {
    case SLIDER_MUSIC:
        // A silenced channel keeps its stored volume: the knob springs back.
        if (global.isOpenMusic()) {
            slider->setValue(global.getMusicVolume());
        } else {
            global.setMusicVolume(value);
            m_pAudio->setMusicVolume(value);
        }
        break;
    case SLIDER_FX:
        if (global.isOpenFX()) {
            slider->setValue(global.getFXVolume());
        } else {
            global.setFXVolume(value);
            m_pAudio->setEffectsVolume(value);
        }
        break;
    case SLIDER_DIFFICULTY:
        global.setDifficultyVolume(value);
        break;
    default:
        break;
    }
}
