#pragma once
// The sixth boss: a heavy gunship with twin laser turrets, fought in two
// stages from one station. It is hit through a fixed band across its middle;
// the turrets aim and fire through the whole fight, transition included.

#include "enemies/CBossCore.h"
#include "engine/engine.h"

class CBossSix : public eng::Node {
public:
    /// Values of m_core.m_nState: stages 1 and 2 and the transition between.
    using enum CBossCore::BOSS_STATES;

    /// A new boss with tag TAG_BOSS; auto-released. Stops the level music.
    static CBossSix* createBoss();
    ~CBossSix() override = default;

    bool createSprite();
    /// Builds the body and starts the entry.
    void onEnter() override;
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
    /// Both muzzles' four-way spreads.
    void stage1Fire();
    /// Turns both turrets toward the fighter in 0.5 s.
    void lockTarget();
    /// A laser from each turret.
    void lockFire();

    // Read-only views for tests.
    int getPhase() const { return m_core.m_nPhase; }
    int getState() const { return m_core.m_nState; }
    int getHP() const { return m_core.m_nHP; }

private:
    CBossSix() = default;
    /// The part fields, in the order of the catalogue's parts after the base.
    std::array<eng::Sprite**, 8> parts() {
        return {&m_pHitBox,     &m_pBody01,      &m_pBody02,  &m_pBody03,
                &m_pBody04Left, &m_pBody04Right, &m_pGunLeft, &m_pGunRight};
    }

    CBossCore m_core; // the leading fields and what every machine boss does alike

    eng::Sprite* m_pCurPart = nullptr; // where the blasts go
    eng::Sprite* m_pHitBox = nullptr;  // invisible; always the hittable area
    eng::Sprite* m_pBody01 = nullptr;
    eng::Sprite* m_pBody02 = nullptr;
    eng::Sprite* m_pBody03 = nullptr;
    eng::Sprite* m_pBody04Left = nullptr;
    eng::Sprite* m_pBody04Right = nullptr;
    eng::Sprite* m_pGunLeft = nullptr;
    eng::Sprite* m_pGunRight = nullptr;
    // Held weakly: an action that ended is freed, and the handle reads null.
    eng::WeakRef<eng::Action> m_pFireAction; // the stage-one spreads
    eng::WeakRef<eng::Action> m_pLockAction; // the turrets
    float m_fRingTimer = 0;
};
