#pragma once
// Every bullet, rocket, laser and energy ball of a battle, the fighter's and
// the enemies' alike. A projectile moves and steers itself each frame, tests
// itself against the other children of the battle layer, damages the first
// target it overlaps and removes itself when it hits or leaves the screen.

#include "combat/BulletTypes.h"
#include "engine/engine.h"

class CTargetLists;

class CBullet : public eng::Sprite {
public:
    /// Values of m_nState.
    enum {
        BULLET_STATE_NEW = 0,       ///< constructed, not built
        BULLET_STATE_FLYING = 1,    ///< moving, steering and hit-testing
        BULLET_STATE_EXPLODING = 2, ///< a shot-down enemy rocket: no motion, no hits
        BULLET_STATE_REMOVE = 3,    ///< removed from the layer on its next update
    };
    /// Hit points of a shootable enemy rocket.
    static constexpr int ROCKET_HP = 30;
    /// Projectiles vanish this far below the top edge (under the heads-up band).
    static constexpr float TOP_BAND = 75.0f;
    /// A raised shield turns enemy shots from above closer than this (points).
    static constexpr float SHIELD_RADIUS = 64.0f;
    /// Z-order of the fighter's projectiles in the battle layer.
    static constexpr int PLAYER_BULLET_Z = 40;

    /// A new projectile owned by `ownerTag` (TAG_PLAYER_BULLET or
    /// TAG_ENEMY_BULLET) with the picture of `picture`; auto-released. The
    /// caller places it and adds it to the battle layer (z 40 for the fighter's).
    static CBullet* createBullet(int ownerTag, BULLET_DATA data, int picture);

    /// Records the start position, the centre line of weaving kinds.
    void onEnter() override;

    // Builders of the picture kinds; each stores the window size and sets state 1.
    void createSprite(int picture);
    void createFireBall(int picture);
    void createTrackRocket(int picture);
    void createSuperGun(int picture);
    void createLaser(int picture);
    void createThunderBall(int picture);
    void createSinBall(int picture);
    void createCrescentBullet(int picture);

    void bulletUpdate(float dt);
    /// Steering and movement.
    void moveLogic(float dt);
    /// Picks the first qualifying target in the layer's child order.
    void checkTarget();
    /// The hit test against the other children of the layer.
    void fighterLogic();

    /// The behaviour kind.
    int getKind() const { return m_data.nKind; }
    /// Target contract: true while new or flying.
    bool isCheck() const { return m_nState <= BULLET_STATE_FLYING; }
    /// Damage to a shootable enemy rocket.
    void underAttack(int damage);
    void runEffect();
    void removeSelf() { m_nState = BULLET_STATE_REMOVE; }

    /// Heading of a direction in clockwise degrees, 0 = up. The zero vector
    /// gives 0, and a level direction gives exactly 90 or 270 (-90).
    static float headingOf(eng::Vec2 d);
    // Read-only views for the weapons, the pilot and tests.
    int getState() const { return m_nState; }
    const BULLET_DATA& getData() const { return m_data; }
    int getHP() const { return m_nHP; }
    float getLifeTime() const { return m_fLifeTime; }
    eng::Vec2 getStartPos() const { return m_startPos; }
    eng::Node* getTarget() const { return m_pTarget.get(); }
    int getTargetTag() const { return m_nTargetTag; }

private:
    CBullet() = default;
    void buildPlain(int picture, float rotation);
    void buildAnimated(int picture, float rotation);
    /// Turns towards `aim` by the rules of the target's tag and sets the direction.
    void steerRocket(eng::Vec2 aim, float dt);
    void steerThunderBall(eng::Vec2 aim, float dt);
    /// True when the current target must be replaced (or none is held by a
    /// tracking kind).
    bool needsNewTarget() const;
    /// Damages the first target `box` overlaps; true when one was hit.
    bool hitAsPlayerBullet(CTargetLists& lists, const eng::Rect& box);
    /// One fighter of the layer; true when it ends the walk.
    bool hitAsEnemyBullet(eng::Node* player);

    eng::Size m_winSize;
    BULLET_DATA m_data;
    int m_nState = BULLET_STATE_NEW;
    // A weak handle: a target removed without warning reads as gone.
    eng::WeakRef<eng::Node> m_pTarget;
    int m_nTargetTag = 0;
    float m_fRotation = 0;
    float m_fTrackTime = 0;
    float m_fTurnRate = 0;
    int m_nLevel = 0;
    float m_fLifeTime = 0;
    eng::Vec2 m_startPos;
    int m_nHP = ROCKET_HP;
    eng::Sprite* m_pEffectSprite = nullptr; // child; enemy rockets only
};
