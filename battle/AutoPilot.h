#pragma once
// A pilot that flies the battle by itself, for the demo mode and for tests.
// It plays fair: it looks at the battle layer as a player looks at the
// screen, and steers only with the touches a player's finger would send
// through the engine's input dispatcher. It keeps clear of enemy fire and
// of aircraft about to ram, and otherwise lines the fighter up under the
// nearest enemy it can hit.

#include "engine/geometry.h"
#include "engine/ref.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GameScene;
class CPlayerSprite;
namespace eng {
class Node;
}

/// What an autoplay run reports at its end.
struct AUTOPLAY_SUMMARY {
    int nScore = 0;
    /// Aircraft destroyed by ENEMY_KINDS 0 to 7 (helicopters are kinds 4 and 5).
    std::array<int, 8> vDesAir{};
    /// Ground units destroyed, by ARMY_KINDS / 2.
    std::array<int, 4> vDesArmy{};
    int nLives = 0;
    uint64_t nFrames = 0;
    bool bCleared = false;
};

class CAutoPilot {
public:
    /// The pilot of the battle `scene`; it does not own it.
    explicit CAutoPilot(GameScene* scene);
    CAutoPilot(const CAutoPilot&) = delete;
    CAutoPilot& operator=(const CAutoPilot&) = delete;

    /// One logic frame: looks at the layer and moves the finger. Call it once
    /// per frame, after the engine's step.
    void update();

    /// The frames this pilot has flown.
    uint64_t getFrames() const { return m_nFrames; }
    /// True once the mission is over: cleared, or the last fighter lost.
    bool isMissionOver() const;
    /// Score, kills and lives of the running mission.
    AUTOPLAY_SUMMARY summary() const;
    /// The summary as the lines the command line prints.
    static std::string formatSummary(const AUTOPLAY_SUMMARY& s);

    /// Where the pilot wants the fighter (design points); for tests.
    eng::Vec2 getGoal() const { return m_goal; }

    // Tuning, in design points.
    static constexpr float CRUISE_Y = 150.0f;     ///< preferred height of the fighter
    static constexpr float LOOKAHEAD = 0.6f;      ///< seconds of enemy fire foreseen
    static constexpr float SAFE_MARGIN = 8.0f;    ///< room kept beyond the boxes touching
    static constexpr float TOUCH_BAND_Y = 725.0f; ///< touches at or above do not steer

private:
    /// Something to keep away from: a shot or an aircraft, by its box.
    struct THREAT {
        eng::Vec2 pos;      ///< box centre
        eng::Vec2 velocity; ///< points per second
        eng::Vec2 reach;    ///< half extents the fighter's centre must stay out of
    };
    /// Where an aircraft was last frame, to tell how it moves.
    struct SIGHTING {
        const eng::Node* pNode;
        eng::Vec2 pos;
    };

    /// Looks at the layer once per frame: threats and the enemy to line up under.
    void survey(eng::Node* layer, eng::Vec2 playerPos, eng::Size body);
    /// An aircraft's velocity from its last sighting (zero when new).
    eng::Vec2 velocityOf(const eng::Node* node, eng::Vec2 pos);
    /// The threat of flying from `from` towards `to` at `speed` over the next
    /// moments; 0 when nothing comes close.
    float danger(eng::Vec2 from, eng::Vec2 to, float speed) const;
    void sendTouch(eng::Vec2 p);

    // The scene may be torn down under the pilot (a scene change on the desktop).
    eng::WeakRef<GameScene> m_pScene;
    uint64_t m_nFrames = 0;
    bool m_bTouching = false;
    eng::Vec2 m_goal{240.0f, CRUISE_Y};
    float m_fAimX = 240.0f;
    bool m_bHasAim = false;
    std::vector<THREAT> m_vThreats;            // reused from frame to frame
    std::vector<SIGHTING> m_vSeen, m_vSeenNow; // aircraft of the last and this frame
    static constexpr int TOUCH_ID = 7;         // a finger of its own
};
