// The pilot's foresight of the threats round the fighter over the next
// moments, and the danger of a path through them.

#include "battle/AutoPilot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLookStep = 0.05f; // seconds between foreseen moments
constexpr float kHitCost = 400.0f; // a foreseen hit outweighs any aim
constexpr float kEdge = 0.01f;     // points

/// The first moment of each span of the look-ahead, and the end.
constexpr int kSpanStart[] = {0, 5, 9, 13, 17};

} // namespace

void CAutoPilot::foresee() {
    static_assert(LOOK_STEPS == static_cast<int>(LOOKAHEAD / kLookStep + 0.5f) + 1);
    static_assert(kSpanStart[SPANS] == LOOK_STEPS);
    const size_t count = m_vThreats.size();
    m_vThere.resize(LOOK_STEPS * count);
    m_vSwept.resize(SPANS * count);
    for (size_t j = 0; j < count; ++j) {
        const THREAT& threat = m_vThreats[j];
        for (int span = 0; span < SPANS; ++span) {
            eng::Vec2 low{1.0e9f, 1.0e9f}, high{-1.0e9f, -1.0e9f};
            for (int k = kSpanStart[span]; k < kSpanStart[span + 1]; ++k) {
                const float t = static_cast<float>(k) * kLookStep;
                eng::Vec2 there = threat.pos + threat.velocity * t;
                if (threat.fSpin != 0)
                    there = (threat.pos - threat.pivot).rotatedAround({}, -threat.fSpin * t) +
                            threat.pivot + threat.velocity * t;
                m_vThere[j * LOOK_STEPS + k] = there;
                low = {std::min(low.x, there.x), std::min(low.y, there.y)};
                high = {std::max(high.x, there.x), std::max(high.y, there.y)};
            }
            // A hair wider, so rounding never drops a touch at the very edge.
            const eng::Vec2 reach = threat.reach + eng::Vec2{kEdge, kEdge};
            m_vSwept[j * SPANS + span] = {low - reach, high + reach};
        }
    }
}

float CAutoPilot::danger(eng::Vec2 from, eng::Vec2 to, float speed, float stopAt) const {
    const eng::Vec2 way = to - from;
    const float length = way.length();
    const eng::Vec2 unit = length > 0 ? way / length : eng::Vec2{};
    auto at = [&](int k) {
        return from + unit * std::min(length, speed * static_cast<float>(k) * kLookStep);
    };
    // The fighter flies straight on, so over a span it stays in the box of
    // the span's first and last positions.
    SWEPT path[SPANS];
    for (int span = 0; span < SPANS; ++span) {
        const eng::Vec2 a = at(kSpanStart[span]), b = at(kSpanStart[span + 1] - 1);
        path[span] = {{std::min(a.x, b.x), std::min(a.y, b.y)},
                      {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }

    float cost = 0;
    for (size_t j = 0; j < m_vThreats.size(); ++j) {
        const eng::Vec2 reach = m_vThreats[j].reach;
        const eng::Vec2* there = &m_vThere[j * LOOK_STEPS];
        for (int span = 0; span < SPANS; ++span) {
            // Only where the threat's reach over the span meets the path's
            // box can it touch the fighter.
            const SWEPT& swept = m_vSwept[j * SPANS + span];
            const SWEPT& mine = path[span];
            if (swept.high.x <= mine.low.x || swept.low.x >= mine.high.x ||
                swept.high.y <= mine.low.y || swept.low.y >= mine.high.y)
                continue;
            for (int k = kSpanStart[span]; k < kSpanStart[span + 1]; ++k) {
                const eng::Vec2 me = at(k);
                const float inX = reach.x - std::fabs(there[k].x - me.x);
                const float inY = reach.y - std::fabs(there[k].y - me.y);
                if (inX > 0 && inY > 0) {
                    // A hit soon counts more than one later, which there is time to avoid.
                    const float t = static_cast<float>(k) * kLookStep;
                    cost +=
                        (kHitCost + 10.0f * std::min(inX, inY)) * (1.0f + (LOOKAHEAD - t) * 2.0f);
                }
            }
        }
        if (cost >= stopAt)
            break;
    }
    return cost;
}
