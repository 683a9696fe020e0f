#pragma once
// The battle screen. Parent of every combat node: it scrolls the map and the
// clouds, runs the battle clock, spawns the scripted waves, brings the boss,
// replaces lost fighters, lands the fighter after a clear and shows the
// heads-up display, the pause panel and the result panel.
//
// Where the work lives: GameSceneSetup.cpp (building the screen),
// GameSceneHud.cpp (heads-up display), GameSceneLoop.cpp (the per-frame loop
// and mission states), GameSceneSpawn.cpp (scripted units and the boss),
// GameSceneScroll.cpp (map and clouds), GameSceneInput.cpp (touch, tilt,
// buttons), GameScenePanels.cpp (pause and result panels), GameSceneTargets.cpp
// (the table of enemy classes, the one place that knows them all).

#include "engine/engine.h"
#include "state/GameTypes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CPlayerSprite;

/// One drifting cloud.
struct CLOUD_DATA {
    float speed = 0;               ///< points per second
    eng::Sprite* sprite = nullptr; ///< owned by the scene graph
    eng::Vec2 direction{0, -1};
    bool active = false; ///< low clouds always; high clouds one at a time
};

class GameScene : public eng::Layer {
public:
    /// Mission states (m_nState). 1 is not used.
    enum {
        LEVEL_STATE_NONE = 0,     ///< constructed; never acted on
        LEVEL_STATE_WAVES = 2,    ///< clock runs, scripts spawn
        LEVEL_STATE_BOSS = 3,     ///< boss time passed: no more spawns
        LEVEL_STATE_APPROACH = 4, ///< boss beaten: the airport scrolls in
        LEVEL_STATE_LANDING = 5,  ///< airport on screen: the fighter lands
        LEVEL_STATE_LANDED = 6,   ///< waiting before the result panel
        LEVEL_STATE_RESULT = 7,   ///< result panel counting the reward up
        LEVEL_STATE_FINISHED = 8, ///< everything booked
    };
    /// Height of the heads-up band at the top of the screen: touches there do not steer.
    static constexpr float HUD_BAND = 75.0f;
    /// Two touch-begins closer than this on the battle clock use the held item.
    static constexpr float DOUBLE_TAP_TIME = 0.5f;
    /// Seconds on the landed fighter before the result panel opens.
    static constexpr float LANDED_WAIT = 2.0f;
    static constexpr int LOW_CLOUD_COUNT = 32;
    static constexpr int KIND_LABEL_COUNT = 12;
    static constexpr int STAR_COUNT = 5;

    /// A new scene holding one new battle layer for the current mission and fighter.
    static eng::Scene* createScene();
    static GameScene* create();
    ~GameScene() override;

    bool init() override;

    // --- Per-frame loop (GameSceneLoop.cpp) ------------------------------------
    void gameUpdate(float dt);
    /// Fighter bookkeeping in states 2 and 3: health bar, lost lives, failure,
    /// the clear flag and the endless restart.
    void playerUpdate();
    /// The boss is beaten: the approach to the airport starts.
    void setLevelEnd();
    void moveMap(float dt);
    void moveCloud(float dt);

    // --- Controls (GameSceneInput.cpp) -------------------------------------------
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    void onAcceleration(const eng::Acceleration& acc) override;
    /// Desktop keys: the back keys and P pause and continue (and leave the
    /// result panel); Return and Space drop the bomb, or press the
    /// highlighted button of a panel, whose buttons the arrows move through.
    void onKeyReleased(eng::KeyCode key) override;
    /// Opens the pause panel when the battle can be paused (the window lost
    /// the player's attention).
    void pauseForFocusLoss();
    void pauseCallback(eng::MenuItem* item);
    void continueCallback(eng::MenuItem* item);
    void backMainCallback(eng::MenuItem* item);
    void fireBombCallback(eng::MenuItem* item);
    /// One bomb of the salvo.
    void fireSuperBomb();
    /// Shows the held item's picture in the slot (ITEM_KINDS).
    void setHoldItem(int kind);

    // --- Spawning (GameSceneSpawn.cpp) -------------------------------------------
    /// The endless mission's boss for a uniform draw `r` in [0, 1]: kinds 2 to 7.
    static int endlessBossKind(float r);

    // --- Result panel (GameScenePanels.cpp) ------------------------------------
    /// Opens the result panel: state 7.
    void scoreCurLevel();

    // --- Read-only views for the pilot, the headless runs and the replays ------
    int getState() const { return m_nState; }
    float getLevelTime() const { return m_fLevelTime; }
    CPlayerSprite* getPlayer() const { return m_pPlayer; }
    eng::MenuItem* getPauseItem() const { return m_pPauseItem; }
    eng::MenuItem* getBombItem() const { return m_pBombItem; }
    eng::MenuItem* getContinueItem() const { return m_pContinueItem; }

    /// An autoplay demo: leaving it always goes to the main menu and unlocks
    /// nothing, since the player did not fly it.
    void setDemoFlight(bool demo) { m_bDemoFlight = demo; }
    /// Runs when the demo is left for the main menu, after the demo's own
    /// result is booked and before the menu is built (the shell puts the
    /// player's store back there).
    void setDemoLeftHook(std::function<void()> hook) { m_demoLeftHook = std::move(hook); }

    // --- Combat (GameSceneTargets.cpp) -----------------------------------------
    /// Binds combat's table of enemy classes to the classes themselves (hits,
    /// hit points, what the pilot reads, factories); part of the set-up, and
    /// of any stand-in for the battle layer.
    static void fillTargetTable();

private:
    GameScene() = default;

    // Set-up steps (GameSceneSetup.cpp, GameSceneHud.cpp, GameScenePanels.cpp).
    void preloadSounds();
    void loadAtlases();
    void createBanner();
    void createHud(eng::Menu* menu);
    void createPausePanel(eng::Menu* menu);
    void createBombButton(eng::Menu* menu);
    /// The keyboard highlight and key listener (GameSceneInput.cpp).
    void createKeyControls();
    bool canPause() const;
    void createPlayer();
    void createMapTiles();
    void createResultPanel();
    void createHighClouds();
    void createLowClouds();
    /// A sprite of `frame`, or an empty sprite (with one log line) when the
    /// frame is missing, so a damaged atlas leaves a gap rather than a crash.
    eng::Sprite* makeSprite(const std::string& frame) const;
    eng::MenuItem* makeButton(const std::string& frame, void (GameScene::*handler)(eng::MenuItem*));
    eng::NumberLabel* makeLabel(const std::string& text, bool large) const;
    /// The language prefix applied to a "%s..." picture name.
    std::string langFrame(const char* format) const;

    // Loop steps (GameSceneLoop.cpp, GameSceneSpawn.cpp, GameSceneHud.cpp).
    void updateWaves(float dt);
    void updateApproach(float dt);
    void updateLanding(float dt);
    void updateLanded(float dt);
    void spawnScripts();
    void spawnAircraft(const FLY_DATA& fly);
    void spawnArmy(const LAND_DATA& land);
    void spawnBoss();
    void replacePlayer();
    void failLevel();
    void restartEndlessCycle();
    void refreshHud();
    void setButtonsEnabled(bool enabled);

    // Result panel (GameScenePanels.cpp).
    void fillResultPanel();
    void updateResultCount(float dt);
    void refreshResultCount();

    void playClick();

    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    /// The atlases this battle draws from, held while it lives.
    eng::AtlasHold m_atlases;
    int m_nLanguage = 0;
    char m_szLangPrefix[128] = {};
    eng::Sprite* m_pBanner = nullptr;
    CPlayerSprite* m_pPlayer = nullptr;
    std::vector<eng::Sprite*> m_vMapTiles; // the lower one first
    eng::Vec2 m_mapDir{0, -1};
    LEVEL_DATA m_levelData;
    std::vector<CLOUD_DATA> m_vLowClouds;
    std::vector<CLOUD_DATA> m_vHighClouds;
    eng::Sprite* m_pHoldItemIcon = nullptr;
    int m_nShownHoldItem = 0; // ITEM_KINDS the slot shows
    eng::Sprite* m_pPauseBG = nullptr;
    eng::MenuItem* m_pPauseItem = nullptr;
    eng::MenuItem* m_pBackMainItem = nullptr;
    eng::MenuItem* m_pContinueItem = nullptr;
    eng::MenuItem* m_pTouchBackItem = nullptr;
    eng::ProgressBar* m_pHPBar = nullptr;
    eng::NumberLabel* m_pScoreLabel = nullptr;
    eng::NumberLabel* m_pLifeLabel = nullptr;
    eng::NumberLabel* m_pRocketLabel = nullptr;
    eng::MenuItem* m_pBombItem = nullptr;
    eng::ProgressBar* m_pBombBar = nullptr;
    eng::Sprite* m_pScorePanel = nullptr;
    eng::Sprite* m_pScoreTitle = nullptr;
    eng::NumberLabel* m_pResultScore = nullptr;
    eng::NumberLabel* m_pResultPoint = nullptr;
    std::array<eng::NumberLabel*, KIND_LABEL_COUNT> m_pKindLabels{};
    eng::NumberLabel* m_pResultPercent = nullptr;
    eng::NumberLabel* m_pRewardPoint = nullptr;
    eng::NumberLabel* m_pRewardScore = nullptr;
    std::vector<eng::Sprite*> m_vStars;
    int m_nState = LEVEL_STATE_NONE;
    float m_fLevelTime = 0; // seconds since this cycle's waves started
    eng::Audio* m_pAudio = nullptr;
    float m_fLastTouchTime = 0;
    float m_fPanelTime = 0; // landing wait, then the result count-up
    eng::Sprite* m_pAirport = nullptr;
    std::vector<FLY_DATA> m_vFlyData;   // remaining aircraft script; front is next
    std::vector<LAND_DATA> m_vLandData; // remaining ground script; front is next

    // The HUD labels are formatted only when their value changes.
    int m_nShownScore = -1;
    int m_nShownRocket = -1;
    int m_nShownLife = -1;
    bool m_bDemoFlight = false;
    std::function<void()> m_demoLeftHook;
    eng::MenuFocus* m_pFocus = nullptr; // desktop only
};
