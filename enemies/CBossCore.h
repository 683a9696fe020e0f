#pragma once
// What every machine boss (the second to the seventh) holds and does alike:
// the leading fields, its numbers from the boss catalogue, the start-up, the
// body built from those numbers, the entry, the hit flash, the escorts, the
// blasts of a beaten stage and the removal. Each boss keeps one as a value
// member and hands it what differs: which sprites flash, where the blasts
// go, what follows them.

#include "engine/engine.h"
#include "state/GameTypes.h"

#include <array>
#include <functional>
#include <optional>
#include <span>

class CBossCore {
public:
    /// Values of m_nState; each boss goes through the stages it has.
    enum BOSS_STATES : int {
        STATE_ENTERING = 1,
        STATE_STAGE1 = 2,
        STATE_TRANSITION1 = 3,
        STATE_STAGE2 = 4,
        STATE_TRANSITION2 = 5,
        STATE_STAGE3 = 6,
        STATE_DYING = 11,
    };
    /// Values of m_nPhase, the coarse life of a boss.
    enum { PHASE_ANNOUNCED = 2, PHASE_FIGHTING = 6, PHASE_DYING = 7, PHASE_GONE = 9 };

    /// How a boss flies in: from `from` at `fScale` it waits 3 s, flies in
    /// 3 s to `rise`, takes its own size in `fSettle` s while it moves in 2 s
    /// to `station`, and then (if given) moves in 0.5 s to `slide`.
    struct BOSS_ENTRY {
        eng::Vec2 from;
        float fScale = 1;
        eng::Vec2 rise;
        float fSettle = 0;
        eng::Vec2 station;
        std::optional<eng::Vec2> slide;
    };

    /// Stops the level music: a boss is made as its warning begins.
    CBossCore();

    /// The boss's createSprite: takes its numbers from the catalogue (`kind`),
    /// the screen size, the frame cache and the audio, sounds the warning,
    /// schedules `update` on `boss` as "bossUpdate" and announces the boss.
    bool createSprite(eng::Node* boss, BOSS_KINDS kind, std::function<void(float)> update);
    /// The first entry into the scene: the body of `boss` from the catalogue
    /// (content size, centred anchor, the parts in order, the blasts' sprite)
    /// and the first stage's pool. The first part is the base; the others
    /// are handed out in order through `parts`. False, with nothing done,
    /// when the body stands already.
    bool buildBody(eng::Node* boss, std::span<eng::Sprite** const> parts);
    /// Runs `entry` on `boss`, then `done`.
    void runEntry(eng::Node* boss, const BOSS_ENTRY& entry, std::function<void()> done);
    /// The end of the entry set-up: `saved` is the colour a flash restores;
    /// no flash shows; the boss enters to the boss music.
    void enter(eng::Color3 saved);
    /// The exit hook: the children go with clean-up; the base, the blasts'
    /// sprite and `parts` read null; "bossUpdate" stops.
    void leave(eng::Node* boss, std::span<eng::Sprite** const> parts);

    /// What every boss does each frame after its own attacks: the flash
    /// clock, then the escorts.
    void update(eng::Node* boss, float dt);
    /// A hit on the current stage: `flashing` turn red unless a flash already
    /// shows; true once its pool is spent (below 1).
    bool takeHit(std::initializer_list<eng::Sprite*> flashing, int damage);
    /// Turns `parts` red unless a flash already shows (nothing without a part).
    void startFlash(std::initializer_list<eng::Sprite*> parts);
    /// Gives the flashing sprites their colour again.
    void endFlash();

    /// True in the fighting stages (states 2, 4 and 6).
    bool isFighting() const;
    /// The pool of stage `stage` (0 first), grown in the endless mission.
    int pool(size_t stage) const;
    const BOSS_DATA& data() const { return m_data; }
    /// Stage one begins: fighting phase, state 2.
    void beginFight();
    /// The current stage's pool is spent: the transition to the next stage
    /// with that stage's pool, or after the last stage (the catalogue's last
    /// pool) the death. Returns the new state.
    int endStage();
    /// The first-stage action: back and forth between `a` and `b` for ever,
    /// `seconds` each way.
    void runSweep(eng::Node* boss, float seconds, eng::Vec2 a, eng::Vec2 b);
    /// Shows the wrecked picture of `part`, one of the boss's catalogue parts.
    void showDamaged(eng::Sprite* part) const;

    /// The blasts of a beaten stage over `area` of `boss` (a showing flash is
    /// cut short first); after the last stage the boss also shrinks. Then `done`.
    void runEffect(eng::Node* boss, eng::Rect area, int blasts, std::function<void()> done);
    /// After a stage's blasts: between stages the part that was fought
    /// (`curPart`) is none and `next` starts the next stage; after the death
    /// the boss hides, and `removeSelf` follows a second later.
    void effectDone(eng::Node* boss, eng::Sprite*& curPart, const std::function<void()>& next,
                    std::function<void()> removeSelf);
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
    float m_fEscortTimer = 0; // seconds since the last escort

private:
    /// The most sprites one hit turns red.
    static constexpr size_t MAX_FLASHING = 3;

    BOSS_DATA m_data;
    std::vector<eng::Sprite*> m_vParts; // as built, in the catalogue's order
    std::array<eng::Sprite*, MAX_FLASHING> m_flashing{};
};
