#pragma once
// An enemy aircraft or mine of the battle layer: it flies one of the fixed
// flight paths, fires its weapon pattern, rams the fighter, explodes with
// score and badges, and may leave a pickup behind.

#include "combat/BulletTypes.h"
#include "enemies/EnemyTypes.h"
#include "engine/engine.h"
#include "state/GameTypes.h"

#include <vector>

class CEnemySprite : public eng::Node {
public:
    /// The aircraft's own box, whatever its pictures (points).
    static constexpr float CONTENT_WIDTH = 84.0f;
    static constexpr float CONTENT_HEIGHT = 67.0f;
    /// Most mines one mine layer drops.
    static constexpr int MAX_MINES = 9;
    /// Z-orders in the battle layer.
    static constexpr int AIRCRAFT_Z = 31;
    static constexpr int MINE_Z = 30;
    static constexpr int BULLET_Z = 30;
    static constexpr int SHADOW_Z = 21;
    static constexpr int BADGE_Z = 58;
    static constexpr int PICKUP_Z = 42;

    /// States of m_nState.
    enum {
        ENEMY_STATE_NEW = 0,       ///< being built
        ENEMY_STATE_FLYING = 1,    ///< flying, firing, can be hit
        ENEMY_STATE_EXPLODING = 2, ///< explosion playing; no hits, no rams
        ENEMY_STATE_FINISHED = 3,  ///< removed at the next update
    };

    /// Builds an aircraft of `kind` on the path and start point of `fly`, with
    /// tag TAG_ENEMY_PLANE; auto-released, null when the kind has no frames.
    /// The caller adds it to the battle layer (z 31 for the waves and bosses,
    /// z 30 for mines).
    static CEnemySprite* createEnemy(ENEMY_KINDS kind, FLY_DATA fly, ENEMY_WEAPON weapon);

    ~CEnemySprite() override;
    /// Creates the shadow in the battle layer.
    void onEnter() override;
    void onExit() override;

    bool createSprite(ENEMY_KINDS kind);
    void createShadow();
    void enemyUpdate(float dt);
    void fireBullet(float dt);
    /// Collision with the fighter; destroys the aircraft on contact.
    void boundPlayer();

    // Combat target contract.
    /// Damage from a projectile, a ram or the super bomb; ignored while exploding.
    void underAttack(int damage);
    /// True while flying and on screen below the top band.
    bool isCheck() const;
    /// The box centre lies strictly inside the screen and below y = height - 135.
    bool isInScene() const;

    void runEffect();
    void removeSelf();
    void finishCallback();
    void mineAnimation();

    // Read-only views for the battle, the pilot and tests.
    int getState() const { return m_nState; }
    int getHP() const { return m_enemyData.nHP; }
    int getDamage() const { return m_enemyData.nDamage; }
    const ENEMY_DATA& getEnemyData() const { return m_enemyData; }
    const FLY_DATA& getFlyData() const { return m_flyData; }
    ENEMY_WEAPON getWeapon() const { return m_eWeapon; }
    int getShotCount() const { return m_nShotCount; }
    int getCurFrame() const { return m_nCurFrame; }
    size_t getFrameCount() const { return m_vecFrames.size(); }
    bool isNormalColor() const { return m_bNormalColor; }
    eng::Sprite* getShadow() const { return m_pShadow.get(); }

private:
    CEnemySprite() = default;
    /// The shared part of a shot-down and a rammed death; badges go at `badgePos`.
    void explode(eng::Vec2 badgePos);
    void removeShadow();
    /// Frame, anchor, rotation and motion of the flight path (EnemyPaths.cpp).
    void startFlight();
    /// Shows frame `index` (kept within the list) and hides the others.
    void showFrame(int index);
    /// The shadow's place: the box's lower-left corner plus the content width.
    void placeShadow();
    void fireShot(const BULLET_DATA& data, int picture);
    void dropMine();

    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    ENEMY_DATA m_enemyData{};
    std::vector<eng::Sprite*> m_vecFrames; // children of this node
    eng::Sprite* m_pEffect = nullptr;      // child; the explosion plays here
    int m_nCurFrame = 0;
    int m_nState = ENEMY_STATE_NEW;
    eng::Audio* m_pAudio = nullptr;
    // The shadow lives in the battle layer, which may tear it down first.
    eng::WeakRef<eng::Sprite> m_pShadow;
    bool m_bNormalColor = true;
    float m_fFireInterval = 3.0f;
    float m_fFireTimer = 3.0f;
    ENEMY_WEAPON m_eWeapon = WEAPON_SINGLE_SHOT;
    int m_nShotCount = 0;
    FLY_DATA m_flyData{};
    eng::Color3 m_savedColor;
    float m_fFlashTime = 0;
};
