#pragma once
// The mission briefing, last screen before a battle. The briefing panel shows
// the mission's picture with Start and Adjust fighter; the configuration
// panel spreads the upgrade points over speed, armour, attack and bonus, and
// either saves the new distribution or goes back without saving. Both panels
// live on this one layer and are swapped by showing and hiding them.

#include "engine/engine.h"

#include <array>

class MissionScene : public eng::Layer {
public:
    /// The five configuration values, in this order.
    enum { VALUE_POINT = 0, VALUE_SPEED, VALUE_ARMOR, VALUE_ATTACK, VALUE_BONUS, VALUE_COUNT };
    /// A property takes 0 to 20 points; its bar shows 5 % per point.
    static constexpr int MAX_PROPERTY = 20;
    static constexpr float PERCENT_PER_POINT = 5;

    /// A new scene whose only child is a new briefing of the current mission.
    static eng::Scene* createScene();
    static MissionScene* create();
    bool init() override;
    /// Desktop: the back keys close the configuration panel without saving,
    /// or return to mission selection; the arrows move the highlight.
    void onKeyReleased(eng::KeyCode key) override;

    /// Shows the total and the free points of the values being edited.
    void setConfigurePoint();

    /// Back to mission selection: the desktop's back key and Back button on
    /// the briefing.
    void toLevelsCallback(eng::MenuItem* sender);
    void startGameCallback(eng::MenuItem* sender);
    void adjustFighterCallback(eng::MenuItem* sender);
    void toMissionCallback(eng::MenuItem* sender);
    void saveSetCallback(eng::MenuItem* sender);
    void addSpeedCallback(eng::MenuItem* sender);
    void reduceSpeedCallback(eng::MenuItem* sender);
    void addArmorCallback(eng::MenuItem* sender);
    void reduceArmorCallback(eng::MenuItem* sender);
    void addAttackCallback(eng::MenuItem* sender);
    void reduceAttackCallback(eng::MenuItem* sender);
    void addBonusCallback(eng::MenuItem* sender);
    void reduceBonusCallback(eng::MenuItem* sender);

private:
    MissionScene() = default;
    friend MissionScene* eng::createAutoreleased<MissionScene>();

    /// One property row: its buttons, background and fill bar.
    struct PropertyRow {
        eng::MenuItem* add = nullptr;
        eng::MenuItem* reduce = nullptr;
        eng::Sprite* background = nullptr;
        eng::ProgressBar* bar = nullptr;
    };
    const PropertyRow& row(int value) const { return m_aRows[static_cast<size_t>(value - 1)]; }

    void createBriefing();
    void createConfiguration();
    void createPropertyRow(int value, float row);
    /// Moves one point from the free points into property `value`, or back.
    void addPoint(int value);
    void reducePoint(int value);
    void showBars();
    void playClick();

    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    int m_nLanguage = 0;
    char m_szPrefix[128] = {};
    eng::Sprite* m_pBannerBar = nullptr;
    eng::MenuItem* m_pStartItem = nullptr;
    eng::MenuItem* m_pAdjustItem = nullptr;
    eng::MenuItem* m_pBackItem = nullptr;
    eng::MenuItem* m_pSaveItem = nullptr;
    eng::MenuItem* m_pLeaveItem = nullptr; // the briefing's Back, desktop only
    eng::Menu* m_pMissionMenu = nullptr;
    eng::Menu* m_pConfigMenu = nullptr;
    eng::Node* m_pConfigNode = nullptr;
    eng::NumberLabel* m_pTotalLabel = nullptr;
    eng::NumberLabel* m_pFreeLabel = nullptr;
    // Speed, armour, attack, bonus (m_pAddSpeed, m_pReduceSpeed, m_pSpeedBG,
    // m_pSpeedBar and so on), kept as rows so one routine serves all four.
    std::array<PropertyRow, VALUE_COUNT - 1> m_aRows{};
    eng::Sprite* m_pConfigBG = nullptr;
    eng::Audio* m_pAudio = nullptr;
    eng::MenuFocus* m_pFocus = nullptr;      // desktop only
    eng::AtlasHold m_atlases;                ///< held while this screen lives
    std::array<int, VALUE_COUNT> m_aSaved{}; // as last saved
    std::array<int, VALUE_COUNT> m_aWork{};  // being edited
};
