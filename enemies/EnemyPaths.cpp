// The twenty flight paths of enemy aircraft. A turning path moves the anchor
// outside the aircraft, so the node's position (the start point) is the
// pivot and turning the node swings the aircraft round a circle of radius
// |0.5 - anchor x| x 84 points. Rotation 0 shows the nose down.

#include "enemies/CEnemySprite.h"

namespace {

enum class Motion {
    None,      // stays at its start point
    Move,      // moves to `to` in 3 s
    Turn,      // turns to `angle` in 3 s
    SpeedMove, // moves at the kind's speed to `to`
};

// Where a path's motion ends; "start" keeps that coordinate of the start point.
constexpr float kStart = 1.0e9f;

struct PATH_DATA {
    int nFrameOffset; // from the middle frame: + banks one way, - the other
    eng::Vec2 anchor; // in units of the 84 x 67 content size
    float fRotation;  // degrees at the start
    Motion motion;
    eng::Vec2 to; // Move, SpeedMove: end point (kStart keeps the start's)
    float fAngle; // Turn: the absolute end angle
};

// By FLYING_ATTITUDE. The turns go by the shorter way, and a turn of exactly
// 180 degrees keeps its sign, which sets each half circle's direction.
constexpr PATH_DATA kPaths[] = {
    {0, {0.5f, 0.5f}, 0, Motion::Move, {kStart, -100}, 0},      // 0 dive
    {0, {0.5f, 0.5f}, 270, Motion::Move, {580, kStart}, 0},     // 1 cross right
    {0, {0.5f, 0.5f}, 90, Motion::Move, {-100, kStart}, 0},     // 2 cross left
    {3, {0.5f, 0.5f}, -30, Motion::Move, {580, -100}, 0},       // 3 slant right
    {-3, {0.5f, 0.5f}, 30, Motion::Move, {-100, -100}, 0},      // 4 slant left
    {-3, {-3.5f, 0.5f}, -90, Motion::Turn, {}, 90},             // 5 arc down, left
    {3, {4.5f, 0.5f}, 90, Motion::Turn, {}, -90},               // 6 arc down, right
    {3, {4.5f, 0.5f}, -90, Motion::Turn, {}, -270},             // 7 arc up, left
    {-3, {-3.5f, 0.5f}, 90, Motion::Turn, {}, 270},             // 8 arc up, right
    {3, {2.5f, 0.5f}, 0, Motion::Turn, {}, -180},               // 9 U-turn from the left
    {-3, {-1.5f, 0.5f}, 0, Motion::Turn, {}, 180},              // 10 U-turn from the right
    {-2, {-5.5f, 0.5f}, -90, Motion::Turn, {}, 0},              // 11 curve in, left
    {2, {6.5f, 0.5f}, 90, Motion::Turn, {}, 0},                 // 12 curve in, right
    {2, {5.5f, 0.5f}, 0, Motion::Turn, {}, -90},                // 13 curve out, right
    {-2, {-4.5f, 0.5f}, 0, Motion::Turn, {}, 90},               // 14 curve out, left
    {0, {0.5f, 0.5f}, 0, Motion::None, {}, 0},                  // 15 none
    {0, {0.5f, 0.5f}, 0, Motion::None, {}, 0},                  // 16 helicopter
    {0, {0.5f, 0.5f}, 0, Motion::SpeedMove, {-100, kStart}, 0}, // 17 sweep left
    {0, {0.5f, 0.5f}, 0, Motion::SpeedMove, {kStart, -100}, 0}, // 18 mine fall
    {0, {0.5f, 0.5f}, 0, Motion::SpeedMove, {kStart, -100}, 0}, // 19 heavy dive
};
constexpr int kPathCount = static_cast<int>(sizeof kPaths / sizeof kPaths[0]);
constexpr float kPathTime = 3.0f; // seconds of every fixed path

} // namespace

void CEnemySprite::startFlight() {
    const int attitude = m_flyData.nAttitude;
    // An unknown path stays where it is, as path 15 does.
    const PATH_DATA& path = kPaths[attitude >= 0 && attitude < kPathCount ? attitude : 15];
    const int middle = static_cast<int>(m_vecFrames.size() / 2);
    showFrame(middle + path.nFrameOffset);
    setAnchorPoint(path.anchor);
    setRotation(path.fRotation);

    const eng::Vec2 start = m_flyData.startPos;
    const eng::Vec2 to{path.to.x == kStart ? start.x : path.to.x,
                       path.to.y == kStart ? start.y : path.to.y};
    eng::Action* motion = nullptr;
    switch (path.motion) {
    case Motion::None:
        break;
    case Motion::Move:
        motion = eng::MoveTo::create(kPathTime, to);
        break;
    case Motion::Turn:
        motion = eng::RotateTo::create(kPathTime, path.fAngle);
        break;
    case Motion::SpeedMove: {
        // The time is set by the height alone, whatever the distance.
        float speed = m_enemyData.fSpeed > 0 ? m_enemyData.fSpeed : 1.0f;
        motion = eng::MoveTo::create((start.y + 100.0f) / speed, to);
        break;
    }
    }
    if (motion)
        runAction(
            eng::Sequence::create({motion, eng::CallFunc::create([this] { finishCallback(); })}));

    switch (attitude) {
    case ATTITUDE_SWEEP_LEFT:
        m_fFireInterval = 1.1f;
        m_fFireTimer = 0;
        break;
    case ATTITUDE_MINE_FALL:
        m_fFireInterval = 50.0f;
        mineAnimation();
        break;
    case ATTITUDE_HEAVY_DIVE:
        m_fFireInterval = 0.8f;
        setScale(1.5f);
        break;
    default:
        break;
    }
}
