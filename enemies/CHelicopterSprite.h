#pragma once
// An enemy helicopter of the battle layer, a gunship or a rocket carrier: it
// drops into the screen, turns to face the fighter and fires several times,
// then turns nose up and climbs out of the top. It casts a shadow, spins its
// rotor, flashes red when hit and is deadly to ram.

#include "combat/BulletTypes.h"
#include "engine/engine.h"
#include "state/GameTypes.h"

class CHelicopterSprite : public eng::Node {
public:
    /// The helicopter's own box, whatever its pictures (points).
    static constexpr float CONTENT_WIDTH = 38.0f;
    static constexpr float CONTENT_HEIGHT = 96.0f;
    /// Z-orders in the battle layer.
    static constexpr int HELI_Z = 31;
    static constexpr int BULLET_Z = 30;
    static constexpr int SHADOW_Z = 21;
    static constexpr int PICKUP_Z = 42;
    static constexpr int BADGE_Z = 58;
    /// Extra damage of ramming a living helicopter, on top of its own.
    static constexpr int RAM_DAMAGE = 1000;

    /// States of m_nState.
    enum {
        HELI_STATE_NEW = 0,       ///< built, not yet in the scene
        HELI_STATE_AIM = 1,       ///< the next step turns toward the fighter
        HELI_STATE_FIRE = 2,      ///< the next step fires a pass
        HELI_STATE_TO_LEAVE = 4,  ///< the pass under way is the last
        HELI_STATE_LEAVING = 5,   ///< turning nose up and climbing out
        HELI_STATE_EXPLODING = 6, ///< explosion playing; no hits, no rams
        HELI_STATE_FINISHED = 7,  ///< removed at the next update
    };

    /// Builds a helicopter of `kind` (ENEMY_HELI_GUNSHIP or ENEMY_HELI_ROCKET)
    /// at the start point of `fly`, with tag TAG_HELICOPTER; auto-released,
    /// null when its body or rotor picture is missing. The caller adds it to
    /// the battle layer at z 31.
    static CHelicopterSprite* createHeli(ENEMY_KINDS kind, FLY_DATA fly);

    ~CHelicopterSprite() override;
    /// Creates the shadow and starts the descent.
    void onEnter() override;
    void onExit() override;

    bool createSprite(ENEMY_KINDS kind);
    void createShadow();
    void enemyUpdate(float dt);
    /// The step of the aim-and-fire cycle, at the end of each of its actions.
    void nextAction();
    /// One volley: three shells from the gunship, one rocket from the carrier.
    void fireBullet();
    /// Collision with the fighter, which takes the ramming damage.
    void boundPlayer();

    // Combat target contract (projectiles use the node's own bounding box).
    /// Damage from a projectile or the super bomb, wherever the helicopter is.
    void underAttack(int damage);
    /// True while alive and on screen below the top band.
    bool isCheck() const;
    /// The box centre lies strictly inside the screen and below y = height - 75.
    bool isInScene() const;

    void runEffect();
    void removeSelf();

    // Read-only views for the pilot and tests.
    int getState() const { return m_nState; }
    int getHP() const { return m_enemyData.nHP; }
    int getDamage() const { return m_enemyData.nDamage; }
    const ENEMY_DATA& getEnemyData() const { return m_enemyData; }
    const FLY_DATA& getFlyData() const { return m_flyData; }
    int getFirePasses() const { return m_nFirePasses; }
    bool isNormalColor() const { return m_bNormalColor; }
    eng::Sprite* getShadow() const { return m_pShadow.get(); }

private:
    CHelicopterSprite() = default;
    /// The shadow's place: the box's lower-left corner plus the content width.
    void placeShadow();
    void removeShadow();
    void addShot(const BULLET_DATA& data, int picture);

    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    ENEMY_DATA m_enemyData{};
    eng::Sprite* m_pBody = nullptr;      // child
    eng::Sprite* m_pPropeller = nullptr; // child of the body
    eng::Sprite* m_pEffect = nullptr;    // child; the explosion plays here
    int m_nState = HELI_STATE_NEW;
    eng::Audio* m_pAudio = nullptr;
    // The shadow lives in the battle layer, which may tear it down first.
    eng::WeakRef<eng::Sprite> m_pShadow;
    bool m_bNormalColor = true;
    float m_fShotGap = 0.25f;
    FLY_DATA m_flyData{};
    int m_nFirePasses = 0;
    BULLET_DATA m_bulletData;
    eng::Color3 m_savedColor;
    float m_fFlashTime = 0;
};
