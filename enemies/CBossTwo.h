#pragma once
// The second boss: a narrow rotor aircraft with two wing guns, fought in two
// stages. In stage one the wing guns fire aimed pairs and the body rings;
// when they are shot off they fly free as two spinning guns that spiral
// fire until the boss dies, while the body fires lasers. The whole body can
// be hit; the free wings cannot.

#include "enemies/CBossCore.h"
#include "engine/engine.h"

class CBossTwo : public eng::Node {
public:
    /// Values of m_core.m_nState: stages 1 and 2 and the transition between.
    using enum CBossCore::BOSS_STATES;
    /// Z-order of the free wings in the battle layer.
    static constexpr int FREE_WING_Z = 31;

    /// A new boss with tag TAG_BOSS; auto-released. Stops the level music.
    static CBossTwo* createBoss();
    ~CBossTwo() override = default;

    bool createSprite();
    /// Builds the body and starts the entry.
    void onEnter() override;
    /// Also takes the free wings out of the battle layer.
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
    /// Aimed pairs from the wing guns.
    void stage1Fire();
    /// A laser straight down.
    void stage2Fire();
    /// Entering: the wing guns slide out. First transition: the free wings take off.
    void flareWeapon();

    // Read-only views for tests.
    int getPhase() const { return m_core.m_nPhase; }
    int getState() const { return m_core.m_nState; }
    int getHP() const { return m_core.m_nHP; }

private:
    CBossTwo() = default;
    void stage1Update(float dt);
    void stage2Update(float dt);
    /// Shoots the wing guns off the body: stub explosions, then the free wings.
    void breakWings();
    void playStubBlast(eng::Vec2 at);
    void removeFreeWings();

    CBossCore m_core; // the leading fields and what every machine boss does alike

    int m_nVolley = 0;      // rings of the current salvo, then spiral step
    float m_fRestTimer = 0; // seconds since the last salvo of rings
    float m_fShotTimer = 0; // seconds since the last ring or spiral shot
    eng::Sprite* m_pPropeller = nullptr;
    // The free wings live in the battle layer, which may tear them down first.
    eng::WeakRef<eng::Sprite> m_pWingL;
    eng::WeakRef<eng::Sprite> m_pWingR;
    eng::Sprite* m_pBlastL = nullptr;
    eng::Sprite* m_pBlastR = nullptr;
    bool m_bLoggedNormal = false; // the flash flag as last written to the log
    bool m_bLogged = false;
};
