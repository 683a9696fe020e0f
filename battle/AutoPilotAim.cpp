// The pilot's picture of its own guns: where each shot of a volley is across
// once it has climbed to a target, and the fighter x that puts the most of a
// volley on that target.

#include "battle/AutoPilot.h"

#include "combat/BulletTypes.h"
#include "common/GameMath.h"
#include "state/GameTypes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;

/// A straight shot: it leaves at (fx w, fy h) from the fighter and drifts
/// `slope` points across per point it climbs.
struct LINE {
    float fx, fy, slope;
};

// Kind 0: pairs straight up, each level wider and lower.
constexpr LINE kStraight[] = {{-0.25f, 0, 0},     {0.25f, 0, 0},       {-0.75f, -0.33f, 0},
                              {0.75f, -0.33f, 0}, {-1.25f, -0.66f, 0}, {1.25f, -0.66f, 0}};
// Kind 2's lasers and kind 5's bullets: two up, then fanned pairs.
constexpr LINE kLaser1[] = {
    {-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, -0.33f, -0.7f / 3.732f}, {0.5f, -0.33f, 0.7f / 3.732f}};
constexpr LINE kLaser2[] = {
    {-1.25f, -0.33f, -0.7f / 2.5f}, {-0.25f, -0.33f, -0.4f / 2.5f}, {-0.5f, 0, 0}, {0.5f, 0, 0},
    {0.25f, -0.33f, 0.4f / 2.5f},   {1.25f, -0.33f, 0.7f / 2.5f}};
constexpr LINE kSpread1[] = {
    {-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, -0.33f, -0.8f / 3.732f}, {0.5f, -0.33f, 0.8f / 3.732f}};
constexpr LINE kSpread2[] = {
    {-1.25f, -0.33f, -0.8f / 2.5f}, {-0.25f, -0.33f, -0.5f / 2.5f}, {-0.5f, 0, 0}, {0.5f, 0, 0},
    {0.25f, -0.33f, 0.5f / 2.5f},   {1.25f, -0.33f, 0.8f / 2.5f}};
// Kind 4's fan: where each shot leaves, in shot widths, and whether it flies
// the swinging direction (+1) or its mirror (-1).
struct FAN {
    float fx, side;
};
constexpr FAN kFan0[] = {{0.5f, 1}, {-0.5f, -1}};
constexpr FAN kFan1[] = {{-0.5f, 1}, {1.5f, 1}, {0.5f, -1}, {-1.5f, -1}};
constexpr FAN kFan2[] = {{0.5f, 1}, {2.5f, 1}, {-1.5f, 1}, {-0.5f, -1}, {-2.5f, -1}, {1.5f, -1}};
// Kinds 1 and 3 fire mirrored pairs; per level, each pair's weave amplitude
// (points) or crescent drift.
constexpr float kWeaves[3][3] = {{45}, {90, 45}, {45, 90, 150}};
constexpr float kDrifts[3][3] = {{1}, {1, 7}, {1, 7, 12}};

template <size_t N>
void addLines(CAutoPilot::SHOT_LINES& out, const LINE (&lines)[N], int count, eng::Size picture,
              float rise) {
    count = std::min(count, static_cast<int>(N));
    for (int i = 0; i < count; ++i) {
        const LINE& line = lines[i];
        out.x[out.count++] =
            line.fx * picture.width + line.slope * (rise - line.fy * picture.height);
    }
}

template <size_t N>
void addFan(CAutoPilot::SHOT_LINES& out, const FAN (&fan)[N], float slope, eng::Size picture,
            float rise) {
    for (const FAN& shot : fan)
        out.x[out.count++] = shot.fx * picture.width + shot.side * slope * rise;
}

} // namespace

CAutoPilot::SHOT_LINES CAutoPilot::shotLines(int kind, int level, float fireClock,
                                             eng::Size picture, float rise) {
    SHOT_LINES out;
    level = std::clamp(level, 0, 2);
    rise = std::max(rise, 0.0f);
    switch (kind) {
    case PLAYER_PLANE_01:
        addLines(out, kStraight, 2 + 2 * level, picture, rise);
        break;
    case PLAYER_PLANE_02: {
        // 450 points a second up, swinging sin(age x 7.85) x amplitude across;
        // the age lags the climb by the frame the shot is fired in.
        const float age = std::max(rise / 450.0f - kFrameStep, 0.0f);
        const float swing = GameMath::sin(age * 6.28f * 450.0f / 360.0f);
        for (int i = 0; i <= level; ++i) {
            out.x[out.count++] = swing * kWeaves[level][i];
            out.x[out.count++] = -swing * kWeaves[level][i];
        }
        break;
    }
    case PLAYER_PLANE_03:
        if (level == 2)
            addLines(out, kLaser2, 6, picture, rise);
        else
            addLines(out, kLaser1, level == 0 ? 2 : 4, picture, rise);
        break;
    case PLAYER_PLANE_04: {
        // 500 points a second up; each frame a crescent moves across by its
        // age times its drift, so after n frames it has gone drift n(n-1)/120.
        const float frames = rise / (500.0f * kFrameStep);
        const float gone = frames * std::max(frames - 1.0f, 0.0f) * 0.5f * kFrameStep;
        for (int i = 0; i <= level; ++i) {
            const float across = 0.5f * picture.width + gone * kDrifts[level][i];
            out.x[out.count++] = across;
            out.x[out.count++] = -across;
        }
        break;
    }
    case PLAYER_PLANE_05: {
        // The fan swings with the fire clock: n(0.113 sin(3.14 t), 0.993).
        const float slope = 0.113f * GameMath::sin(3.14f * fireClock) / 0.993f;
        if (level == 0)
            addFan(out, kFan0, slope, picture, rise);
        else if (level == 1)
            addFan(out, kFan1, slope, picture, rise);
        else
            addFan(out, kFan2, slope, picture, rise);
        break;
    }
    default:
        if (level == 2)
            addLines(out, kSpread2, 6, picture, rise);
        else
            addLines(out, kSpread1, level == 0 ? 2 : 4, picture, rise);
        break;
    }
    return out;
}

float CAutoPilot::aimFor(const AIM_SAMPLE* samples, int count, float half, float fromX) {
    if (count <= 0 || half <= 0)
        return fromX;
    // A shot well inside the target counts whole, one near its edge less, so
    // the target's own motion does not carry it off the firing line at once.
    // It hits where it crosses the target best.
    auto volleyOn = [&](float x) {
        float hits = 0;
        for (int i = 0; i < samples[0].lines.count; ++i) {
            float best = 0;
            for (int s = 0; s < count; ++s) {
                const float off = std::fabs(x + samples[s].lines.x[i] - samples[s].fCentreX);
                best = std::max(best, std::clamp((half - off) / (0.5f * half), 0.0f, 1.0f));
            }
            hits += best;
        }
        return hits;
    };
    // At each height: every shot on the target's centre, and every pair of
    // shots straddling it.
    float best = samples[0].fCentreX, bestHits = -1;
    auto consider = [&](float x) {
        const float hits = volleyOn(x);
        if (hits > bestHits + 0.01f ||
            (hits > bestHits - 0.01f && std::fabs(x - fromX) < std::fabs(best - fromX))) {
            bestHits = std::max(hits, bestHits);
            best = x;
        }
    };
    for (int s = 0; s < count; ++s) {
        const SHOT_LINES& lines = samples[s].lines;
        const float centreX = samples[s].fCentreX;
        consider(centreX);
        for (int i = 0; i < lines.count; ++i) {
            consider(centreX - lines.x[i]);
            for (int j = i + 1; j < lines.count; ++j)
                consider(centreX - 0.5f * (lines.x[i] + lines.x[j]));
        }
    }
    return best;
}
