// Our trigonometry: close to the C library's everywhere gameplay uses it,
// exact at the points that have exact answers, and the same bits on every
// platform.

#include "common/GameMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

/// Distance in float steps between two floats of the same sign.
int64_t ulps(float a, float b) {
    const auto ia = static_cast<int64_t>(std::bit_cast<int32_t>(a));
    const auto ib = static_cast<int64_t>(std::bit_cast<int32_t>(b));
    return ia > ib ? ia - ib : ib - ia;
}

/// Within one float step of the double-precision C library, or (near a zero
/// of the function) within a tiny absolute error.
void expectClose(float ours, double reference, const char* name, float x) {
    const float ref = static_cast<float>(reference);
    if (std::fabs(reference) < 1e-6)
        EXPECT_NEAR(ours, reference, 1e-12) << name << '(' << x << ')';
    else
        EXPECT_LE(ulps(ours, ref), 1) << name << '(' << x << ") = " << ours << " vs " << ref;
}

} // namespace

TEST(GameMath, FollowsTheLibraryOverTheAnglesGameplayUses) {
    // Degrees of node rotations and headings, and the growing phases of
    // weaving shots, well past one turn and negative.
    for (int i = -40000; i <= 40000; ++i) {
        const float x = static_cast<float>(i) * 0.0137f;
        expectClose(GameMath::sin(x), std::sin(static_cast<double>(x)), "sin", x);
        expectClose(GameMath::cos(x), std::cos(static_cast<double>(x)), "cos", x);
        const double t = std::tan(static_cast<double>(x));
        if (std::fabs(t) < 1e4)
            expectClose(GameMath::tan(x), t, "tan", x);
        const float ratio = static_cast<float>(i) * 0.0021f;
        expectClose(GameMath::atan(ratio), std::atan(static_cast<double>(ratio)), "atan", ratio);
    }
    for (float y : {-3.0f, -1.0f, -0.0f, 0.0f, 0.5f, 7.0f})
        for (float x : {-2.0f, -0.0f, 0.0f, 0.25f, 9.0f})
            EXPECT_EQ(GameMath::atan2(y, x), static_cast<float>(std::atan2(y, x)))
                << "atan2(" << y << ", " << x << ')';
    EXPECT_FLOAT_EQ(GameMath::hypot(3, 4), 5.0f);
    EXPECT_FLOAT_EQ(GameMath::hypot(1e30f, 1e30f), 1.41421356e30f); // no overflow in floats
}

TEST(GameMath, ExactPointsAndBadArguments) {
    EXPECT_EQ(GameMath::sin(0.0f), 0.0f);
    EXPECT_EQ(GameMath::cos(0.0f), 1.0f);
    EXPECT_EQ(GameMath::atan(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(GameMath::atan(1.0f), 0.785398163f);
    EXPECT_FLOAT_EQ(GameMath::atan(std::numeric_limits<float>::infinity()), 1.57079633f);
    EXPECT_FLOAT_EQ(GameMath::atan(-std::numeric_limits<float>::infinity()), -1.57079633f);
    for (float bad :
         {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(GameMath::sin(bad)));
        EXPECT_TRUE(std::isnan(GameMath::cos(-bad)));
        EXPECT_TRUE(std::isnan(GameMath::tan(bad)));
    }
    EXPECT_TRUE(std::isnan(GameMath::atan(std::numeric_limits<float>::quiet_NaN())));
    // A huge argument gives some value in range rather than nonsense or a trap.
    EXPECT_LE(std::fabs(GameMath::sin(3.0e20f)), 1.0f);
}

TEST(GameMath, TheSameBitsOnEveryPlatform) {
    // Pinned results: a build whose arithmetic differs (contraction, another
    // math path) fails here before any replay goes wrong.
    const struct {
        float (*fn)(float);
        float x;
        uint32_t bits;
    } cases[] = {
        {GameMath::sin, 1.0f, 0x3f576aa4},    {GameMath::sin, 100.0f, 0xbf01a12e},
        {GameMath::cos, 1.0f, 0x3f0a5140},    {GameMath::cos, -7.5f, 0x3eb17a2f},
        {GameMath::tan, 0.7f, 0x3f57a036},    {GameMath::atan, 0.3f, 0x3e9539d4},
        {GameMath::atan, -12.0f, 0xbfbe6b7b},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::bit_cast<uint32_t>(c.fn(c.x)), c.bits) << c.x;
}
