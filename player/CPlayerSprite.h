#pragma once
// The fighter the player flies: it flies in from below, follows the finger or
// the tilt, banks, flashes red when hit, explodes, and after a won mission
// flies to the approach point and lands. It fires by itself (PlayerWeapons.cpp)
// and carries the timed items of collected pickups (PlayerItems.cpp).

#include "combat/BulletTypes.h"
#include "combat/ItemKinds.h"
#include "engine/engine.h"
#include "state/GameTypes.h"

#include <vector>

class CPlayerSprite : public eng::Node {
public:
    /// Values of m_nState.
    enum {
        PLAYER_STATE_NONE = 0,      ///< constructed, not yet built
        PLAYER_STATE_ENTERING = 1,  ///< flying in, blinking; no input, no damage, no fire
        PLAYER_STATE_ACTIVE = 2,    ///< under the player's control
        PLAYER_STATE_AUTO_FLY = 3,  ///< mission won: flying to the approach point
        PLAYER_STATE_ARRIVED = 4,   ///< at the approach point, waiting for the landing
        PLAYER_STATE_EXPLODING = 5, ///< destroyed; the explosion plays
        PLAYER_STATE_REMOVED = 6,   ///< explosion over; the battle scene removes it
    };
    /// The fighter's body in points, whatever the size of its pictures: it
    /// sets the tilt bounds and the rectangle enemy fire and pickups meet.
    static constexpr float BODY_WIDTH = 25.0f;
    static constexpr float BODY_HEIGHT = 27.5f;
    /// Length of the fly-in from below the screen, seconds.
    static constexpr float ENTRY_TIME = 1.1f;

    /// A built fighter of `kind` with tag TAG_PLAYER, auto-released; null if
    /// it cannot be built. The caller adds it to the battle layer at z 42.
    static CPlayerSprite* createPlayer(PLAYER_KINDS kind);
    ~CPlayerSprite() override;

    // --- Body (CPlayerSprite.cpp, PlayerFlight.cpp) ---------------------------
    bool createSprite(PLAYER_KINDS kind);
    /// End of the fly-in: the player takes over where the fighter is (only
    /// from the fly-in; a fighter already sent to land stays on its way).
    void activatePlayer();
    void playerUpdate(float dt);
    /// Steering target from a touch; ignored unless active.
    void setTargetPoint(eng::Vec2 p);
    /// Latest tilt vector (in g); used only under tilt control.
    void setGravityOffset(eng::Vec2 offset) { m_gravityOffset = offset; }
    /// Mission won: end every item and fly to the approach point. A fighter
    /// that is exploding or gone stays so.
    void setAutoFly();
    /// Touches down at `p` (missions 1 and 5) or leaves over the top edge.
    void runLand(eng::Vec2 p);
    /// One bank step for the horizontal distance `dx` still to fly.
    void setFlyingAttitude(float dx);
    void displayFrameByIndex(unsigned index);
    /// A hit of `damage`; ignored unless active, invulnerable or the mission is cleared.
    void underAttack(int damage);
    /// Heals `amount`, plus 5 % of it per bonus point, up to the maximum.
    void addHealthPoint(int amount);
    bool isDead() const {
        return m_nState == PLAYER_STATE_EXPLODING || m_nState == PLAYER_STATE_REMOVED;
    }
    /// Health share 0 to 1 for the heads-up bar.
    float getHPPercentage() const;
    int getCurState() const { return m_nState; }
    void runEffect();
    void removeSelf();

    // --- Main gun and item weapons (defined in PlayerWeapons.cpp) -------------
    /// The burst cycle of the main gun; called every frame while active.
    void fireBullet(float dt);
    /// One volley of the main-gun pattern for the kind and power level.
    void fireVolley();
    /// Replaces the muzzle flash ahead of the nose.
    void runMuzzleFlash();
    /// Adds one of the fighter's projectiles to the battle layer at `pos`, z 40.
    void addPlayerBullet(const BULLET_DATA& data, int picture, eng::Vec2 pos);
    void fireFireBall();
    /// A tracking rocket when any target is on screen; false when none was fired.
    bool fireTrackRocket();
    void fireSuperGun();
    void fireSideBullets();
    void fireWingManBullets();

    // --- Power-ups and held items (PlayerItems.cpp) ---------------------------
    void addPower();
    /// Drops the fighter's power-ups as pickups when it is destroyed.
    void lostPower();
    /// Starts or refreshes a timed item.
    void addItem(int kind);
    /// A collected pickup: used at once, or kept as the held item.
    void addItemKind(int kind);
    /// Uses the held item (double tap) and empties the slot.
    void usingHoldItem();
    /// Runs the active items; called every frame while active, after fireBullet.
    void itemUpdate(float dt);
    void removeItemByKind(int kind);
    void removeItemIndex(int kind);
    void removeAllItem();
    bool isExistItem(int kind) const;
    bool isShieldTaken() const { return isExistItem(ITEM_SHIELD_TAKEN); }
    void addIronCurtain();
    void removeIronCurtain();
    void addWingMan();
    void removeWingMan();

    // --- Combat target contract -----------------------------------------------
    /// True while the fighter can be hit.
    bool isCheck() const { return m_nState == PLAYER_STATE_ACTIVE; }
    /// The body rectangle in battle-layer coordinates.
    eng::Rect getCurBoundbox() const { return getBoundingBox(); }

    // --- Read-only views for the battle, the pilot and tests ------------------
    eng::Vec2 getTargetPoint() const { return m_targetPoint; }
    eng::Vec2 getGravityOffset() const { return m_gravityOffset; }
    unsigned getFrameIndex() const { return m_nFrameIndex; }
    size_t getFrameCount() const { return m_vecFrames.size(); }
    eng::Sprite* getFrame(size_t i) const {
        return i < m_vecFrames.size() ? m_vecFrames[i] : nullptr;
    }
    const PLAYER_DATA& getCurData() const { return m_curData; }
    const PLAYER_DATA& getBaseData() const { return m_baseData; }
    int getPowerLevel() const { return m_nPowerLevel; }
    /// Seconds the main gun has run; it swings fighter kind 4's fan.
    float getFireClock() const { return m_fFireClock; }
    const std::vector<int>& getItems() const { return m_vecItems; }
    bool isNormalColor() const { return m_bNormalColor; }
    eng::Sprite* getShadow() const { return m_pShadow; }
    /// Test and pilot hook: overrides the working record (for example armour).
    void setCurData(const PLAYER_DATA& data) { m_curData = data; }

private:
    CPlayerSprite() = default;

    /// Movement of one frame by state and control mode.
    void moveByState(float dt);
    void moveUnderTilt(float dt);
    void moveTowardsTarget(float dt);
    void autoFly(float dt);
    void recoverHitFlash(float dt);
    /// A wingman of the level frame, starting at `start` and flying in to
    /// `station` (both in the fighter's coordinates).
    eng::Sprite* createWingMan(const char* frame, eng::Vec2 start, eng::Vec2 station);
    /// The end of the wingman item: the pair flies off and then goes.
    void sendWingMenAway();
    /// A departed pair leaves the fighter; a newer pair keeps its place.
    void removeDepartedWingMen(eng::Sprite* left, eng::Sprite* right);
    void setFramesColor(eng::Color3 c);

    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    PLAYER_DATA m_curData{};               // only nHP changes during the fighter's life
    PLAYER_DATA m_baseData{};              // at creation; nHP is the maximum health
    std::vector<eng::Sprite*> m_vecFrames; // bank frames, children; middle = level flight
    eng::Size m_pictureSize; // the largest bank frame, centred on the body; the body without frames
    eng::Vec2 m_targetPoint;
    float m_fAttitudeTime = 0; // accumulator of the 0.1 s bank tick
    unsigned m_nFrameIndex = 0;
    eng::Sprite* m_pEffectSprite = nullptr; // the explosion plays here
    int m_nState = PLAYER_STATE_NONE;
    int m_nPowerLevel = 0; // main gun, 0 to 2
    float m_fPowerTime = 0;
    float m_fFireBallTime = 0;
    float m_fFireBallShotTime = 0.4f;
    float m_fIronCurtainTime = 0;
    eng::Color3 m_normalColor;
    float m_fRocketShotTime = 1.0f;
    float m_fShieldTime = 0;
    eng::Sprite* m_pShieldSprite = nullptr;
    float m_fSuperGunTime = 0;
    float m_fSuperGunShotTime = 0.05f;
    float m_fSuperGunPhase = 0; // radians
    float m_fSideBulletTime = 0;
    float m_fSideBulletShotTime = 0.2f;
    float m_fWingManTime = 0;
    float m_fWingManShotTime = 0.2f;
    eng::Sprite* m_pLeftWingMan = nullptr;
    eng::Sprite* m_pRightWingMan = nullptr;
    eng::Sprite* m_pShadow = nullptr;
    bool m_bNormalColor = true; // false while the red hit flash shows
    eng::Sprite* m_pFlash = nullptr;
    std::vector<int> m_vecItems; // ITEM_KINDS of the running items, in start order
    eng::Vec2 m_gravityOffset;
    float m_fFireClock = 0;  // drives the sweep of fighter kind 4's fan
    float m_fVolleyTime = 0; // since the last volley
    float m_fBurstTime = 0;  // position in the burst cycle
    eng::Color3 m_savedColor;
    float m_fHurtTime = 0; // how long the red flash has shown
};
