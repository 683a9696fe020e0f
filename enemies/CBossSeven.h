#pragma once
// The seventh boss: a carrier with one central gun and five gun drones. The
// carrier can be hit only through its central gun; once that is destroyed it
// fires rockets until all five drones are down, and only then dies.

#include "enemies/CBossCore.h"
#include "engine/engine.h"

#include <array>

class CDrone;

class CBossSeven : public eng::Node {
public:
    /// Values of m_core.m_nState: in stage one the central gun can be hit;
    /// the transition is its explosion; in stage two the carrier waits for
    /// the drones to fall.
    using enum CBossCore::BOSS_STATES;
    static constexpr int DRONE_COUNT = 5;

    /// A new boss with tag TAG_BOSS; auto-released. Stops the level music.
    static CBossSeven* createBoss();
    ~CBossSeven() override;

    bool createSprite();
    /// Builds the carrier and its drones and starts the entry.
    void onEnter() override;
    /// Also takes the drones out of the battle layer.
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
    /// The stage-one fan.
    void fireTarget();

    // Read-only views for tests.
    int getPhase() const { return m_core.m_nPhase; }
    int getState() const { return m_core.m_nState; }
    int getHP() const { return m_core.m_nHP; }
    /// Drone 0 to 4, or null once it is gone.
    CDrone* getDrone(int i) const;

private:
    CBossSeven() = default;
    /// The part fields, in the order of the catalogue's parts after the base.
    std::array<eng::Sprite**, 1> parts() { return {&m_pCoreGun}; }
    std::array<const eng::WeakRef<CDrone>*, DRONE_COUNT> drones() const;
    bool allDronesDead() const;
    void removeDrones();

    CBossCore m_core; // the leading fields and what every machine boss does alike

    // The drones live in the battle layer, which may tear them down first.
    eng::WeakRef<CDrone> m_pDrone1;
    eng::WeakRef<CDrone> m_pDrone2;
    eng::WeakRef<CDrone> m_pDrone3;
    eng::WeakRef<CDrone> m_pDrone4;
    eng::WeakRef<CDrone> m_pDrone5;
    eng::Sprite* m_pCoreGun = nullptr;
    eng::Sprite* m_pCurPart = nullptr; // the central gun, none, then the base
};
