#pragma once
// A pilot that flies the battle by itself, for the demo mode and for tests.
// It plays fair: it looks at the battle layer as a player looks at the
// screen, and steers only with the touches a player's finger would send
// through the engine's input dispatcher. It keeps clear of enemy fire, of
// aircraft about to ram (foreseen along their turns) and of the guns of
// ground units, and otherwise lines the fighter up under the nearest enemy
// it can hit (a boss's current part, a drone).

#include "engine/geometry.h"
#include "engine/ref.h"

#include <array>
#include <vector>

class GameScene;
class CPlayerSprite;
namespace eng {
class Node;
}

class CAutoPilot {
public:
    /// The pilot of the battle `scene`; it does not own it.
    explicit CAutoPilot(GameScene* scene);
    CAutoPilot(const CAutoPilot&) = delete;
    CAutoPilot& operator=(const CAutoPilot&) = delete;

    /// One logic frame: looks at the layer and moves the finger. Call it once
    /// per frame, after the engine's step.
    void update();

    /// True once the mission is over: cleared, or the last fighter lost.
    bool isMissionOver() const;

    // Tuning, in design points.
    static constexpr float CRUISE_Y = 110.0f;     ///< preferred height of the fighter
    static constexpr float LOOKAHEAD = 0.8f;      ///< seconds of enemy fire foreseen
    static constexpr float SAFE_MARGIN = 8.0f;    ///< room kept beyond the boxes touching
    static constexpr float TOUCH_BAND_Y = 725.0f; ///< touches at or above do not steer

    /// The most shots one volley of the main gun holds.
    static constexpr int MAX_SHOTS = 6;
    /// Where the shots of one main-gun volley are across once they have
    /// climbed `rise` points: offsets from the fighter's x when it fired.
    struct SHOT_LINES {
        std::array<float, MAX_SHOTS> x{};
        int count = 0;
    };
    /// The volley of fighter `kind` (PLAYER_KINDS) at power `level` whose
    /// shot picture is `picture` big; `fireClock` (seconds) swings kind 4's fan.
    static SHOT_LINES shotLines(int kind, int level, float fireClock, eng::Size picture,
                                float rise);
    /// A volley where it crosses one height of a target: its shots' lines
    /// there and the target's centre across at that moment.
    struct AIM_SAMPLE {
        SHOT_LINES lines;
        float fCentreX = 0;
    };
    /// The most heights of a target weighed; its bottom, middle and top.
    static constexpr int AIM_SAMPLES = 3;
    /// The fighter x that puts the most of a volley on a target reaching
    /// `half` either side of its centre (the shot's own half width included),
    /// a shot counting where it crosses the target best of the `count`
    /// heights sampled; of equal choices the one nearest `fromX`.
    static float aimFor(const AIM_SAMPLE* samples, int count, float half, float fromX);

private:
    /// Something to keep away from: a shot, a gun or an aircraft, by its box.
    /// An aircraft on a turning path swings round its node's position, so
    /// its box centre is foreseen on that circle rather than on a line.
    struct THREAT {
        eng::Vec2 pos;      ///< box centre
        eng::Vec2 velocity; ///< points per second
        eng::Vec2 reach;    ///< half extents the fighter's centre must stay out of
        eng::Vec2 pivot;    ///< the point it turns about (its node's position)
        float fSpin = 0;    ///< radians per second, clockwise; 0 flies straight
    };
    /// Where an aircraft was last frame, to tell how it moves and turns.
    struct SIGHTING {
        const eng::Node* pNode;
        eng::Vec2 pos;   ///< node position
        float fRotation; ///< degrees
    };

    /// Looks at the layer once per frame: threats and the enemy to line up under.
    /// Threats farther off than the fighter and they can close in the
    /// look-ahead at `speed` are left out.
    void survey(eng::Node* layer, const CPlayerSprite& player, float speed);
    /// Where the fighter must be across for its volley to meet the part aimed at.
    float aimAt(const CPlayerSprite& player) const;
    /// An aircraft as a threat, moving and turning as since its last sighting
    /// (standing still when new).
    /// `half` is the fighter's half size plus the safety margin.
    THREAT aircraftThreat(const eng::Node* node, eng::Vec2 half);
    /// Foresees where every threat is at each moment of the look-ahead, and
    /// the box its reach sweeps over each span of moments.
    void foresee();
    /// The threat of flying from `from` towards `to` at `speed` over the next
    /// moments; 0 when nothing comes close.
    /// Weighing stops once the danger reaches `stopAt`.
    float danger(eng::Vec2 from, eng::Vec2 to, float speed, float stopAt) const;
    void sendTouch(eng::Vec2 p);

    // The scene may be torn down under the pilot (a scene change on the desktop).
    eng::WeakRef<GameScene> m_pScene;
    bool m_bTouching = false;
    eng::Vec2 m_goal{240.0f, CRUISE_Y};
    float m_fAimX = 240.0f;
    bool m_bHasAim = false;
    eng::Rect m_aimBox;             // the box of the enemy aimed at
    bool m_bAimAtPart = false;      // a boss's part or a drone, not an aircraft or unit
    eng::Size m_shotSize{};         // the picture of the fighter's main-gun shots, once seen
    std::vector<THREAT> m_vThreats; // reused from frame to frame
    std::vector<SIGHTING> m_vSeen, m_vSeenNow; // aircraft of the last and this frame
    // The foresight, rebuilt each frame in place. Moment k is k look steps ahead.
    static constexpr int LOOK_STEPS = 17; // moments from now to LOOKAHEAD
    static constexpr int SPANS = 4;       // runs of moments, each with its box
    struct SWEPT {
        eng::Vec2 low, high; ///< corners of a box
    };
    std::vector<eng::Vec2> m_vThere;   // threat j at moment k: [j * LOOK_STEPS + k]
    std::vector<SWEPT> m_vSwept;       // all threat j's reach covers in span s: [j * SPANS + s]
    static constexpr int TOUCH_ID = 7; // a finger of its own
};
