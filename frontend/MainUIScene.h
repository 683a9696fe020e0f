#pragma once
// The title screen: a carousel of five main buttons (New game, High scores,
// Options, Help, Exit) turned with two arrows, Rate and More games. High
// scores, options, help and the exit confirmation are pages of this layer:
// opening one hides the carousel, Back (or No) brings it back. It also starts
// the front end's music, applies the saved audio options and answers the
// back key.
//
// Where the work lives: MainUIScene.cpp (set-up, carousel, pages, keys),
// MainUIOptions.cpp (the options page), MainUIHighScores.cpp (the high-score
// page).

#include "engine/engine.h"

#include <string>
#include <vector>

class IconRecommendLayer;

class MainUIScene : public eng::Layer {
public:
    /// Carousel entries, in the order the arrows step through them.
    enum {
        ITEM_NEW_GAME = 0,
        ITEM_HIGH_SCORES = 1,
        ITEM_OPTIONS = 2,
        ITEM_HELP = 3,
        ITEM_EXIT = 4,
        ITEM_COUNT = 5,
    };
    /// Tags of the sliders: which option the shared handler edits.
    enum { SLIDER_MUSIC = 100, SLIDER_FX = 200, SLIDER_DIFFICULTY = 300 };
    /// Tag of the layer in its scene.
    static constexpr int LAYER_TAG = 1000;
    /// Check-box states: ticked shows "Select.png", unticked an empty box.
    static constexpr size_t BOX_TICKED = 0, BOX_UNTICKED = 1;
    static constexpr int LEVEL_COUNT = 8;

    /// A new scene whose only child is a new main menu.
    static eng::Scene* createScene();
    static MainUIScene* create();

    bool init() override;
    void onKeyReleased(eng::KeyCode key) override;

    // --- Carousel and pages ---------------------------------------------------
    void toMainCallback(eng::MenuItem* item);
    void toLeftCallback(eng::MenuItem* item);
    void toRightCallback(eng::MenuItem* item);
    void toTouchBackCall(eng::MenuItem* item);
    void toEnterCallback(eng::MenuItem* item);
    void toCancelCallback(eng::MenuItem* item);
    void toRateGame(eng::MenuItem* item);
    void toMoreGame(eng::MenuItem* item);
    /// Lays the carousel out around m_nCurItem.
    void setMainMenuItem();
    void toPopExitDialog();

    // --- Options page (MainUIOptions.cpp) ---------------------------------------
    void toMusicOnAndOff(eng::MenuItem* item);
    void toFXOnAndOff(eng::MenuItem* item);
    void toTouchOnAndOff(eng::MenuItem* item);
    void toGravityOnAndOff(eng::MenuItem* item);
    void toRunOnAndOff(eng::MenuItem* item);
    void toDoubleOnAndOff(eng::MenuItem* item);
    void toSliderCallback(eng::Slider* slider, float value);

private:
    MainUIScene() = default;
    friend MainUIScene* eng::createAutoreleased<MainUIScene>();

    // Set-up steps.
    void createTitle();
    void createCarousel(eng::Menu* menu);
    void createExitConfirmation(eng::Menu* menu);
    void createHighScorePanel();
    void createOptionPanel();
    eng::MenuItemToggle* makeCheckBox(bool ticked, eng::Vec2 at,
                                      void (MainUIScene::*handler)(eng::MenuItem*));
    /// Null (with a log line) when its pictures are missing.
    eng::Slider* makeSlider(const char* fill, float row, int tag, float value);
    static void enableSlider(eng::Slider* slider, bool enabled);
    void showSliders(bool visible);
    eng::MenuItemSprite* makeButton(const char* format,
                                    void (MainUIScene::*handler)(eng::MenuItem*));
    std::string langFrame(const char* format) const;

    /// Hides the carousel, the arrows, Rate, More games and the icon strip.
    void hideCarousel();
    /// Shows the arrows, Rate, More games and the icon strip again.
    void showCarouselControls();
    /// Dims the background and hides both title pictures for a page.
    void openPage();
    /// The look of an exclusive pair of control boxes after a tap on one:
    /// the tapped box stays ticked, its partner is unticked.
    static void keepPairChoice(eng::MenuItemToggle* tapped, eng::MenuItemToggle* partner);
    void playClick();
    /// The desktop's keys: back one step, and the highlight over the buttons.
    void desktopKey(eng::KeyCode key);
    /// What the highlight starts on in the current state.
    eng::Node* preferredFocus() const;
    /// The carousel is showing (no page, no exit confirmation).
    bool isCarouselShown() const;

    int m_nLanguage = 0;
    char m_szPrefix[128] = {};
    int m_nCurItem = ITEM_NEW_GAME;
    std::vector<eng::MenuItem*> m_vMainItems;
    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    eng::MenuItem* m_pLeftArrow = nullptr;
    eng::MenuItem* m_pRightArrow = nullptr;
    eng::Sprite* m_pBannerBar = nullptr;
    eng::Sprite* m_pBackground = nullptr;
    eng::Sprite* m_pTitle = nullptr;
    eng::Sprite* m_pTitle0 = nullptr;
    eng::MenuItem* m_pExitFrame = nullptr;
    eng::MenuItem* m_pYesItem = nullptr;
    eng::MenuItem* m_pNoItem = nullptr;
    eng::MenuItem* m_pRateItem = nullptr;
    eng::MenuItem* m_pMoreGameItem = nullptr;
    eng::MenuItem* m_pBackItem = nullptr;
    eng::Menu* m_pOptionMenu = nullptr;
    eng::Slider* m_pMusicSlider = nullptr;
    eng::Slider* m_pFXSlider = nullptr;
    eng::Slider* m_pDifficultySlider = nullptr;
    eng::Sprite* m_pOptionPanel = nullptr;
    eng::MenuItemToggle* m_pMusicToggle = nullptr;
    eng::MenuItemToggle* m_pFXToggle = nullptr;
    eng::MenuItemToggle* m_pTouchToggle = nullptr;
    eng::MenuItemToggle* m_pGravityToggle = nullptr;
    eng::MenuItemToggle* m_pRunToggle = nullptr;
    eng::MenuItemToggle* m_pDoubleToggle = nullptr;
    eng::Sprite* m_pHighScorePanel = nullptr;
    eng::NumberLabel* m_pTotalScoreLabel = nullptr;
    eng::NumberLabel* m_pLevelScoreLabel = nullptr;
    eng::Sprite* m_pHelpPanel = nullptr;
    eng::Audio* m_pAudio = nullptr;
    eng::AtlasHold m_atlases; ///< held while this screen lives
    eng::Color3 m_bgColor;
    IconRecommendLayer* m_pIconStrip = nullptr;
    eng::MenuFocus* m_pFocus = nullptr; // desktop only
};
