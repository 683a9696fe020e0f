#pragma once
// The fifth boss: a four-part machine with an aiming laser turret, fought in
// three stages: straight shots from the sweep (Body04 can be hit), then
// rockets from the left (Body02) and from the right (Body03). The turret
// aims and fires in every stage.

#include "enemies/CBossCore.h"
#include "engine/engine.h"

class CBossFive : public eng::Node {
public:
    /// Values of m_core.m_nState: stages 1 to 3 and their transitions.
    using enum CBossCore::BOSS_STATES;

    /// A new boss with tag TAG_BOSS; auto-released. Stops the level music.
    static CBossFive* createBoss();
    ~CBossFive() override = default;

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
    /// Turns the turret toward the fighter in 0.5 s.
    void lockTarget();
    /// A laser along the turret.
    void lockFire();

    // Read-only views for tests.
    int getPhase() const { return m_core.m_nPhase; }
    int getState() const { return m_core.m_nState; }
    int getHP() const { return m_core.m_nHP; }

private:
    CBossFive() = default;
    /// The part fields, in the order of the catalogue's parts after the base.
    std::array<eng::Sprite**, 5> parts() {
        return {&m_pBody01, &m_pBody02, &m_pBody03, &m_pBody04, &m_pGun};
    }
    void startTurret();
    void rockets(float dt, float x1, float x2, eng::Vec2 direction);

    CBossCore m_core; // the leading fields and what every machine boss does alike

    eng::Sprite* m_pCurPart = nullptr;
    eng::Sprite* m_pBody01 = nullptr;
    eng::Sprite* m_pBody02 = nullptr;
    eng::Sprite* m_pBody03 = nullptr;
    eng::Sprite* m_pBody04 = nullptr;
    eng::Sprite* m_pGun = nullptr; // the laser turret
};
