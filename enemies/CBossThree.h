#pragma once
// The third boss: a four-part machine fought in three stages. Stage one
// sweeps the top of the screen firing fans (Body04 can be hit), stage two a
// sweeping gun burst and homing rockets (Body02), stage three a sweeping
// stream and rockets (Body03).

#include "combat/BulletTypes.h"
#include "enemies/CBossCore.h"
#include "engine/engine.h"

class CBossThree : public eng::Node {
public:
    /// Values of m_core.m_nState: stages 1 to 3 and their transitions.
    using enum CBossCore::BOSS_STATES;

    /// A new boss with tag TAG_BOSS; auto-released. Stops the level music.
    static CBossThree* createBoss();
    ~CBossThree() override = default;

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
    void stage3Fire();

    // Read-only views for tests.
    int getPhase() const { return m_core.m_nPhase; }
    int getState() const { return m_core.m_nState; }
    int getHP() const { return m_core.m_nHP; }
    int getFireIndex() const { return m_nFireIndex; }
    const BULLET_DATA& getBulletData() const { return m_bulletData; }

private:
    CBossThree() = default;
    /// The part fields, in the order of the catalogue's parts after the base.
    std::array<eng::Sprite**, 4> parts() {
        return {&m_pBody01, &m_pBody02, &m_pBody03, &m_pBody04};
    }
    void rocketUpdate(float dt, eng::Vec2 direction);

    CBossCore m_core; // the leading fields and what every machine boss does alike

    eng::Sprite* m_pCurPart = nullptr; // hittable now; null between stages
    eng::Sprite* m_pBody01 = nullptr;
    eng::Sprite* m_pBody02 = nullptr;
    eng::Sprite* m_pBody03 = nullptr;
    eng::Sprite* m_pBody04 = nullptr;
    int m_nFireIndex = 0; // step of the sweeping gun
    BULLET_DATA m_bulletData;
};
