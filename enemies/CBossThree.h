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
    /// Values of m_core.m_nState.
    enum {
        STATE_ENTERING = 1,
        STATE_STAGE1 = 2,
        STATE_TRANSITION1 = 3,
        STATE_STAGE2 = 4,
        STATE_TRANSITION2 = 5,
        STATE_STAGE3 = 6,
        STATE_DYING = 11,
    };
    static constexpr float CONTENT_WIDTH = 525.0f;
    static constexpr float CONTENT_HEIGHT = 429.0f;

    /// A new boss with tag TAG_BOSS; auto-released. Stops the level music.
    static CBossThree* createBoss();
    ~CBossThree() override;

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
    CBossThree();
    void stage1Update(float dt);
    void rocketUpdate(float dt, eng::Vec2 direction);
    /// Gives the flashing part its own colour again.
    void endFlash();
    eng::Node* layer() const { return getParent(); }

    CBossCore m_core; // the leading fields and what every machine boss does alike

    eng::Sprite* m_pCurPart = nullptr; // hittable now; null between stages
    eng::Sprite* m_pBody01 = nullptr;
    eng::Sprite* m_pBody02 = nullptr;
    eng::Sprite* m_pBody03 = nullptr;
    eng::Sprite* m_pBody04 = nullptr;
    int m_nFireIndex = 0; // step of the sweeping gun
    BULLET_DATA m_bulletData;
    float m_fEscortTimer = 0;
};
