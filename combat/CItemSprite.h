#pragma once
// A pickup left by a destroyed enemy or scattered by a destroyed fighter: it
// drifts diagonally, bounces off the screen edges below the heads-up band,
// shrinks as it ages and vanishes after ten seconds. The fighter collects it
// by flying into it: the effect is applied, a badge pops up and a sound plays.

#include "combat/ItemKinds.h"
#include "engine/engine.h"

class CItemSprite : public eng::Sprite {
public:
    /// Values of m_nState.
    enum {
        ITEM_STATE_NEW = 0,    ///< constructed, not built
        ITEM_STATE_PLAY = 1,   ///< drifting, shrinking, can be collected
        ITEM_STATE_REMOVE = 2, ///< collected or expired; removed at the next update
    };
    /// Z-order of pickups in the battle layer, and of their badges.
    static constexpr int ITEM_Z = 42;
    static constexpr int BADGE_Z = 58;
    /// Seconds a pickup stays on screen.
    static constexpr float LIFE_TIME = 10.0f;
    /// Magnitude of each velocity factor; times SPEED gives 225 points per
    /// second on each axis.
    static constexpr float VELOCITY = 0.75f;
    static constexpr float SPEED = 300.0f;
    /// Pickups bounce this far below the top edge: the heads-up band plus 60.
    static constexpr float TOP_MARGIN = 135.0f;

    /// A drifting pickup of `kind` (ITEM_NONE draws one from the drop table),
    /// auto-released; null for a kind the game does not know. The caller
    /// places it and adds it to the battle layer at ITEM_Z.
    static CItemSprite* createItem(ITEM_KINDS kind);

    /// Starts off in one of the four diagonal directions, each as likely.
    void onEnter() override;

    bool createSprite(ITEM_KINDS kind);
    void itemUpdate(float dt);
    /// Collects the pickup when the living fighter overlaps it.
    void collisionLogic();
    /// The drop table: never a life, and no rockets or wingmen the fighter
    /// cannot use.
    void randomItem();

    // Read-only views for the battle and tests.
    int getState() const { return m_nState; }
    int getKind() const { return m_nKind; }
    float getLifeTime() const { return m_fLifeTime; }
    eng::Vec2 getVelocity() const { return {m_fVelX, m_fVelY}; }
    /// Test hook: a chosen drift direction (factors of VELOCITY).
    void setVelocity(float velX, float velY) {
        m_fVelX = velX;
        m_fVelY = velY;
    }

private:
    CItemSprite() = default;
    /// What collecting the pickup does to the fighter.
    void applyEffect(eng::Node* player);

    eng::Size m_winSize;
    int m_nState = ITEM_STATE_NEW;
    int m_nKind = ITEM_NONE; // never ITEM_NONE once built
    float m_fLifeTime = 0;   // seconds
    int m_nShrinkStep = 0;   // shrink steps taken, one per two seconds of age
    float m_fVelX = VELOCITY;
    float m_fVelY = VELOCITY;
    eng::Audio* m_pAudio = nullptr;
};
