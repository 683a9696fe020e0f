#pragma once
// A ground unit of the battle layer: a tank, a gun or a hatch emplacement
// that rides down the screen with the map, turns its turret toward the
// fighter, fires bursts of aimed shells (or rockets), and on destruction
// leaves a scrolling wreck, score, badges and maybe a pickup.

#include "engine/engine.h"
#include "state/GameTypes.h"

class CArmySprite : public eng::Node {
public:
    /// The unit's own box, whatever its pictures (points).
    static constexpr float CONTENT_WIDTH = 98.0f;
    static constexpr float CONTENT_HEIGHT = 176.0f;
    /// Z-orders in the battle layer.
    static constexpr int ARMY_Z = 11;
    static constexpr int BULLET_Z = 30;
    static constexpr int PICKUP_Z = 42;
    static constexpr int BADGE_Z = 58;
    /// Seconds between bursts and between the shots of a burst.
    static constexpr float BURST_WAIT = 2.0f;
    static constexpr float SHOT_GAP = 0.5f;
    /// Points from the turret pivot to the barrel end, down the turret at rotation 0.
    static constexpr float MUZZLE_LENGTH = 48.0f;

    /// States of m_nState.
    enum {
        ARMY_STATE_NEW = 0,       ///< being built
        ARMY_STATE_HATCH = 1,     ///< hatch opening: no fire, no projectile hits
        ARMY_STATE_ACTIVE = 2,    ///< aims, fires, can be hit
        ARMY_STATE_EXPLODING = 3, ///< explosion playing over the wreck
        ARMY_STATE_WRECK = 4,     ///< wreck or left alive: scrolls until below the screen
    };

    /// Builds a unit of `kind` at the start point of `land`, with tag
    /// TAG_ARMY; auto-released, null when its body or turret picture is
    /// missing. The caller adds it to the battle layer at z 11.
    static CArmySprite* createArmy(ARMY_KINDS kind, LAND_DATA land);

    ~CArmySprite() override;

    bool createSprite(ARMY_KINDS kind);
    /// Starts the hatch animation of kinds 2 and 3.
    void addCap();
    /// End of the hatch animation: the unit goes into action.
    void openCapCall();
    void enemyUpdate(float dt);
    /// The burst rhythm, every frame once the wait between bursts has passed.
    void fireBullet(float dt);

    // Combat target contract (projectiles use the node's own bounding box).
    /// Damage from a projectile or the super bomb; ignored once exploding.
    void underAttack(int damage);
    /// True while active and on screen below the top band.
    bool isCheck() const;
    /// The box centre lies strictly inside the screen and below y = height - 75.
    bool isInScene() const;

    void runEffect();
    void removeSelf();

    // Read-only views for the pilot and tests.
    int getState() const { return m_nState; }
    int getHP() const { return m_armyData.nHP; }
    int getDamage() const { return m_armyData.nDamage; }
    const ARMY_DATA& getArmyData() const { return m_armyData; }
    const LAND_DATA& getLandData() const { return m_landData; }
    bool isAltSkin() const { return m_bAltSkin; }
    bool isNormalColor() const { return m_bNormalColor; }
    int getShotCount() const { return m_nShotCount; }
    /// Where a shell leaves: the barrel end, in battle-layer coordinates.
    eng::Vec2 getMuzzlePosition() const;

private:
    CArmySprite() = default;
    /// Turns the turret toward the fighter (kinds 0 to 5).
    void aimTurret();
    /// Unit vector from the unit to the fighter; straight down without one.
    eng::Vec2 aimDirection() const;
    void fireShell();
    void fireRocket();
    void explode();

    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    ARMY_DATA m_armyData{};
    eng::Sprite* m_pBody = nullptr;   // child
    eng::Sprite* m_pTurret = nullptr; // child of the body
    eng::Sprite* m_pWreck = nullptr;  // child, hidden until destroyed
    eng::Sprite* m_pCap = nullptr;    // child; kinds 2 and 3 only
    eng::Sprite* m_pEffect = nullptr; // child; the explosion plays here
    int m_nState = ARMY_STATE_NEW;
    eng::Audio* m_pAudio = nullptr;
    bool m_bNormalColor = true;
    float m_fShotTimer = 0;
    LAND_DATA m_landData{};
    bool m_bAltSkin = false;
    eng::Color3 m_savedColor;
    float m_fFlashTime = 0;
    float m_fBurstWait = 0;
    int m_nShotCount = 0;
};
