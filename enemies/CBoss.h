#pragma once
// The boss of every mission, by kind, and the first one: a wave of commando
// aircraft in mission 1. It has no body and cannot be hit; only its
// commandos can, and the mission is cleared when the wave is over, whether
// or not they were shot down.

#include "engine/engine.h"
#include "state/GameTypes.h"

class CBoss : public eng::Node {
public:
    /// Values of m_nState.
    enum {
        BOSS_STATE_WARNING = 2,   ///< the warning sounds; 3 s
        BOSS_STATE_COMMANDOS = 5, ///< one commando a second
        BOSS_STATE_DONE = 9,      ///< the mission is cleared; idle
    };
    /// Commandos of the wave.
    static constexpr int COMMANDO_COUNT = 23;
    /// Seconds of the warning before the wave.
    static constexpr float WARNING_TIME = 3.0f;
    /// Seconds after the last commando until the mission is cleared.
    static constexpr float CLEAR_WAIT = 5.0f;
    /// Height (points) at which the commandos enter.
    static constexpr float COMMANDO_Y = 725.0f;
    static constexpr int COMMANDO_Z = 31;

    /// A boss of `kind` (1) with tag TAG_BOSS; auto-released. The caller adds
    /// it to the battle layer at z 34.
    static CBoss* createBoss(BOSS_KINDS kind);

    bool createSprite(BOSS_KINDS kind);
    /// Prepares the commandos.
    void onEnter() override;
    void initCommandos();
    void bossUpdate(float dt);
    void commandosUpdate(float dt);

    // Combat target contract: the first boss cannot be hit.
    bool isCheck() const { return false; }
    eng::Rect getCurBoundbox() const { return {}; }
    void underAttack(int damage) { (void)damage; }
    void runEffect() {}

    // Read-only views for tests.
    BOSS_KINDS getKind() const { return m_eKind; }
    int getState() const { return m_nState; }

private:
    CBoss() = default;
    void launchCommando();

    BOSS_KINDS m_eKind = BOSS_01;
    int m_nState = 0;
    float m_fTimer = 0; // seconds in the current state, or since the last commando
    eng::Audio* m_pAudio = nullptr;
    int m_nCommandos = 0;             // still to come
    float m_fCommandoInterval = 1.0f; // seconds
};
