#pragma once
// The seventh boss: a carrier with one central gun and five gun drones. The
// carrier can be hit only through its central gun; once that is destroyed it
// fires rockets until all five drones are down, and only then dies.

#include "engine/engine.h"

#include <array>

class CDrone;

class CBossSeven : public eng::Node {
public:
    /// Values of m_nState.
    enum {
        STATE_ENTERING = 1,
        STATE_STAGE1 = 2,      ///< the central gun can be hit
        STATE_TRANSITION1 = 3, ///< the central gun explodes
        STATE_STAGE2 = 4,      ///< waiting for the drones to fall
        STATE_DYING = 11,
    };
    static constexpr float CONTENT_WIDTH = 440.0f;
    static constexpr float CONTENT_HEIGHT = 352.0f;
    static constexpr int DRONE_COUNT = 5;

    /// A new boss with tag TAG_BOSS; auto-released. Stops the level music.
    static CBossSeven* createBoss();
    ~CBossSeven() override;

    bool createSprite();
    /// Builds the carrier and its drones and starts the entry.
    void onEnter() override;
    /// Also takes the drones out of the battle layer.
    void onExit() override;
    void bossUpdate(float dt);

    // Combat target contract.
    bool isCheck() const;
    eng::Rect getCurBoundbox() const;
    void underAttack(int damage);

    void bossCallback();
    void runEffect();
    void effectCallback();
    void removeSelf();
    /// The stage-one fan.
    void fireTarget();

    // Read-only views for tests.
    int getPhase() const { return m_nPhase; }
    int getState() const { return m_nState; }
    int getHP() const { return m_nHP; }
    eng::Sprite* getCurPart() const { return m_pCurPart; }
    eng::Sprite* getCoreGun() const { return m_pCoreGun; }
    /// Drone 0 to 4, or null once it is gone.
    CDrone* getDrone(int i) const;

private:
    CBossSeven();
    std::array<const eng::WeakRef<CDrone>*, DRONE_COUNT> drones() const;
    bool allDronesDead() const;
    void removeDrones();
    void endFlash();

    // Leading fields of every machine boss.
    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    int m_nPhase = 0;
    int m_nState = 0;
    float m_fStageTimer = 0; // seconds since the last rocket
    int m_nHP = 0;
    eng::Sprite* m_pBase = nullptr;
    eng::Action* m_pMoveAction = nullptr; // the stage-one fan loop
    eng::Sprite* m_pEffect = nullptr;
    eng::Audio* m_pAudio = nullptr;
    eng::Color3 m_savedColor;
    float m_fFlashTime = 0;
    bool m_bBaseNormal = true;

    // The drones live in the battle layer, which may tear them down first.
    eng::WeakRef<CDrone> m_pDrone1;
    eng::WeakRef<CDrone> m_pDrone2;
    eng::WeakRef<CDrone> m_pDrone3;
    eng::WeakRef<CDrone> m_pDrone4;
    eng::WeakRef<CDrone> m_pDrone5;
    eng::Sprite* m_pCoreGun = nullptr;
    eng::Sprite* m_pCurPart = nullptr; // the central gun, none, then the base
    float m_fEscortTimer = 0;
};
