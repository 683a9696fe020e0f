#pragma once
// One bomb of the player's screen-clearing salvo: it rises from below the
// screen to a random point in the middle of it, explodes there, hits every
// enemy aircraft, helicopter and ground unit in the battle layer, clears the
// enemy fire, hurts the boss when it explodes on it, and is gone 0.8 s later.
// It is not scheduled: everything runs from its actions.

#include "engine/engine.h"

class CSuperBomb : public eng::Node {
public:
    /// Z-order of bombs in the battle layer.
    static constexpr int BOMB_Z = 20;
    /// Damage of one bomb to every target it reaches.
    static constexpr int BOMB_DAMAGE = 1000;
    /// Seconds of the climb to the explosion point.
    static constexpr float RISE_TIME = 0.5f;
    /// Seconds from the explosion to the bomb's removal (the halo's growth).
    static constexpr float HALO_TIME = 0.8f;

    /// A bomb, auto-released; null if it cannot be built. The battle controls
    /// add it to the battle layer at BOMB_Z, which launches it.
    static CSuperBomb* createSuperBomb();

    /// The launch: below the bottom edge, then up to the explosion point.
    void onEnter() override;
    void onExit() override;

    bool createSprite();
    /// The explosion and the damage to the battle layer.
    void runExplode();
    void removeSelf();

private:
    CSuperBomb() = default;
    /// 1000 damage to every target of the layer the bomb can reach.
    void damageLayer(eng::Node* layer);

    eng::Size m_winSize;
    eng::Sprite* m_pBomb = nullptr;          // the falling bomb, at the origin
    eng::Sprite* m_pExplodeCenter = nullptr; // the main explosion plays here
    eng::Sprite* m_pExplodeRight = nullptr;  // side explosions, at double size
    eng::Sprite* m_pExplodeLeft = nullptr;
    eng::Sprite* m_pHalo = nullptr; // the shock wave
};
