#pragma once
// What every machine boss (the second to the seventh) holds and does alike:
// the leading fields, the start-up, the hit flash, the blasts of a beaten
// stage and the removal. Each boss keeps one as a value member and hands it
// the parts that differ: which sprites flash, where the blasts go, what
// follows them.

#include "engine/engine.h"

#include <functional>

class CBossCore {
public:
    /// Values of m_nState every machine boss shares.
    enum { STATE_ENTERING = 1, STATE_DYING = 11 };
    /// Values of m_nPhase, the coarse life of a boss.
    enum { PHASE_ANNOUNCED = 2, PHASE_FIGHTING = 6, PHASE_DYING = 7, PHASE_GONE = 9 };

    /// Stops the level music: a boss is made as its warning begins.
    CBossCore();

    /// The boss's createSprite: takes the screen size, the frame cache and
    /// the audio, sounds the warning, schedules `update` on `boss` as
    /// "bossUpdate" and announces the boss (phase 2). `endFlash` gives the
    /// flashing sprites their own colour again.
    bool createSprite(eng::Node* boss, std::function<void(float)> update,
                      std::function<void()> endFlash);
    /// The end of the boss's entry set-up: `saved` is the colour a flash
    /// restores; no flash shows; the boss enters to the boss music.
    void enter(eng::Color3 saved);

    /// The flash clock, once per frame: ends a flash after FLASH_TIME.
    void flashUpdate(float dt);
    /// A hit turns `part` red unless a flash already shows (or there is no part).
    void startFlash(eng::Sprite* part);
    /// Gives the flashing sprites their colour again.
    void endFlash() const;

    /// The blasts of a beaten stage over `area` of `boss` (a showing flash is
    /// cut short first); after the last stage the boss also shrinks. Then `done`.
    void runEffect(eng::Node* boss, eng::Rect area, int blasts, std::function<void()> done);
    /// Stops the first-stage action alone (the first transition).
    void stopMoveAction(eng::Node* boss);
    /// Dying: state 11, phase 7, no hit points left.
    void die();
    /// Gone (phase 9): the level is clear and `boss` removes itself.
    void removeSelf(eng::Node* boss);

    // Leading fields of every machine boss.
    eng::Size m_winSize;
    eng::SpriteFrameCache* m_pFrameCache = nullptr;
    int m_nPhase = 0;
    int m_nState = 0;
    float m_fStageTimer = 0; // seconds since the last timed stage attack
    int m_nHP = 0;
    eng::Sprite* m_pBase = nullptr;
    // The first-stage loop; the boss may be cleaned up and its loop freed first.
    eng::WeakRef<eng::Action> m_pMoveAction;
    eng::Sprite* m_pEffect = nullptr;
    eng::Audio* m_pAudio = nullptr;
    eng::Color3 m_savedColor;
    float m_fFlashTime = 0;
    bool m_bBaseNormal = true;

private:
    std::function<void()> m_endFlash;
};
