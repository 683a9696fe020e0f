#pragma once
// The fourth boss: a fortress with side guns, fought in two stages. Stage one
// (Body02 can be hit) sweeps sideways with twin spreads and rings; stage two
// (Body01) fires a sweeping gun from the left tower, rockets and rings.

#include "combat/BulletTypes.h"
#include "enemies/CBossCore.h"
#include "engine/engine.h"

class CBossFour : public eng::Node {
public:
    /// Values of m_core.m_nState: stages 1 and 2 and the transition between.
    using enum CBossCore::BOSS_STATES;

    /// A new boss with tag TAG_BOSS; auto-released. Stops the level music.
    static CBossFour* createBoss();
    ~CBossFour() override = default;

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
    void stage2Direction();
    void stage2Fire();

    // Read-only views for tests.
    int getPhase() const { return m_core.m_nPhase; }
    int getState() const { return m_core.m_nState; }
    int getHP() const { return m_core.m_nHP; }
    int getFireIndex() const { return m_nFireIndex; }
    const BULLET_DATA& getBulletData() const { return m_bulletData; }

private:
    CBossFour() = default;
    /// The part fields, in the order of the catalogue's parts after the base.
    std::array<eng::Sprite**, 5> parts() {
        return {&m_pBody01, &m_pBody02, &m_pBody03Left, &m_pBody03Right, &m_pBody03Bottom};
    }

    CBossCore m_core; // the leading fields and what every machine boss does alike

    eng::Sprite* m_pCurPart = nullptr;
    eng::Sprite* m_pBody01 = nullptr;
    eng::Sprite* m_pBody02 = nullptr;
    eng::Sprite* m_pBody03Left = nullptr;
    eng::Sprite* m_pBody03Right = nullptr;
    eng::Sprite* m_pBody03Bottom = nullptr;
    float m_fRingTimer = 0; // seconds since the last ring
    int m_nFireIndex = 0;
    BULLET_DATA m_bulletData;
};
