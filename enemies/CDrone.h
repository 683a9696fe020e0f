#pragma once
// A gun drone of the seventh boss: a node of its own in the battle layer
// with its own hit points. It turns toward the fighter and fires twin shots;
// shot down, it stays as a harmless wreck until its carrier removes it.

#include "engine/engine.h"

class CDrone : public eng::Node {
public:
    /// Values of m_nState.
    enum {
        STATE_ARRIVING = 1, ///< 6.5 s from joining the battle; cannot be hit
        STATE_FIGHTING = 2,
        STATE_WRECK = 3,
    };
    static constexpr float CONTENT_WIDTH = 27.0f;
    static constexpr float CONTENT_HEIGHT = 50.0f;
    /// Seconds from joining the battle until the drone fights.
    static constexpr float ARRIVAL_TIME = 6.5f;

    /// A new drone with tag TAG_DRONE; auto-released. The carrier adds it to
    /// the battle layer at z 34.
    static CDrone* createDrone();
    ~CDrone() override;

    bool createSprite();
    /// Builds the body; the drone fights 6.5 s later.
    void onEnter() override;
    void onExit() override;
    void droneUpdate(float dt);
    void droneCallback();
    /// Turns toward the fighter in 0.5 s.
    void lockTarget();
    /// Two shots 16 degrees apart along the drone's heading.
    void fireTarget();

    // Combat target contract.
    bool isCheck() const { return m_nState == STATE_FIGHTING; }
    eng::Rect getCurBoundbox() const { return getBoundingBox(); }
    void underAttack(int damage);
    void runEffect();
    /// True once shot down (hit points exactly 0).
    bool isDead() const { return m_nHP == 0; }

    // Read-only views for tests.
    int getPhase() const { return m_nPhase; }
    int getState() const { return m_nState; }
    int getHP() const { return m_nHP; }

private:
    CDrone() = default;

    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    int m_nPhase = 0;
    int m_nState = 0;
    int m_nHP = 0;
    eng::Sprite* m_pBody = nullptr;
    eng::Sprite* m_pEffect = nullptr;
    eng::Color3 m_savedColor;
    float m_fFlashTime = 0;
    bool m_bBaseNormal = true;
};
