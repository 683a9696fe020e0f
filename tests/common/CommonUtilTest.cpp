// Text splitting, distances, the point helpers, the wall clock and the
// random generator.

#include "common/CommonUtil.h"
#include "common/Random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using Pieces = std::vector<std::string>;

// A text with n separators gives n + 1 pieces, and empty pieces are kept. So "a,,b" gives three
// pieces and "a," gives two, the second empty. Only the separator passed in splits: with ';' the
// comma in "b,c" stays.
TEST(CommonUtil, SplitKeepsThePieceAfterTheLastSeparator) {
    const struct {
        std::string text;
        char separator;
        Pieces pieces;
    } cases[] = {
        {"a,b,c", ',', {"a", "b", "c"}},
        {"com.app|icon.png|http://x", '|', {"com.app", "icon.png", "http://x"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a", ""}},
        {",a", ',', {"", "a"}},
        {",", ',', {"", ""}},
        {"", ',', {""}},
        {"abc", ',', {"abc"}},
        {"a;b,c", ';', {"a", "b,c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::split(c.text, c.separator), c.pieces) << '"' << c.text << '"';
}

TEST(CommonUtil, DistanceAndPointHelpers) {
    EXPECT_FLOAT_EQ(CommonUtil::getDistance({0, 0}, {3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(CommonUtil::getDistance({-1, 2}, {-1, 2}), 0.0f);
    EXPECT_FLOAT_EQ(CommonUtil::getDistance({10, 10}, {4, 2}), 10.0f);

    EXPECT_EQ(CommonUtil::getAbs(-7), 7);
    EXPECT_EQ(CommonUtil::getAbs(7), 7);
    // The positive counterpart of INT_MIN does not fit in an int, so the result is held at
    // INT_MAX.
    EXPECT_EQ(CommonUtil::getAbs(INT_MIN), INT_MAX);

    EXPECT_EQ(CommonUtil::pointAdd({1, 2}, {3, 5}), eng::Vec2(4, 7));
    EXPECT_EQ(CommonUtil::pointSub({1, 2}, {3, 5}), eng::Vec2(-2, -3));
    EXPECT_EQ(CommonUtil::pointMult({1, -2}, 3), eng::Vec2(3, -6));
    EXPECT_FLOAT_EQ(CommonUtil::pointLength({6, 8}), 10.0f);
    const eng::Vec2 n = CommonUtil::pointNormalize({0, -5});
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, -1.0f);
    // A zero vector has no direction; it comes back unchanged instead of being divided by its
    // length of 0.
    EXPECT_EQ(CommonUtil::pointNormalize({0, 0}), eng::Vec2(0, 0));

    // A quarter turn counter-clockwise about (1, 1).
    const eng::Vec2 r = CommonUtil::pointRotateByAngle({2, 1}, {1, 1}, 3.14159265f / 2);
    // Relative to the centre the point is (1, 0). The quarter turn makes that (0, 1), and adding
    // the centre back gives (1, 2).
    EXPECT_NEAR(r.x, 1.0f, 1e-5f);
    EXPECT_NEAR(r.y, 2.0f, 1e-5f);
}

TEST(CommonUtil, CurrentTimeIsWallClockMillisecondsCutTo32Bits) {
    using namespace std::chrono;
    const auto before = static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    // Taken between two readings of the system clock, so its distance from the first cannot exceed
    // the distance between the two. If the low 32 bits went from 0xFFFFFFFE to 3 in between, the
    // unsigned difference would still be 5.
    const uint32_t now = CommonUtil::getCurrentTime();
    const auto after = static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    // Unsigned differences stay right even if the 32-bit value wrapped in between.
    EXPECT_LE(now - static_cast<uint32_t>(before), static_cast<uint32_t>(after - before));
}

TEST(Random, SeedReplaysTheDraws) {
    CommonUtil::setRandomSeed(2024);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(CommonUtil::getRandom());
    CommonUtil::setRandomSeed(2024);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(CommonUtil::getRandom(), first[i]) << i;

    // The same generator the C library seeds: r = lrand48() / 2^31 in floats.
    srand48(7);
    // Drawn before setRandomSeed is called, so the comparison holds even if both use the same C
    // library state.
    const long raw = lrand48();
    CommonUtil::setRandomSeed(7);
    EXPECT_EQ(CommonUtil::getRandom(), static_cast<float>(raw) / 2147483648.0f);
}

// Both ends are included for getRandom, where rounding can give 1.0, and for getRandomIndex(15),
// which may return 15 itself. An array indexed by it needs one element more than the argument.
// getRandomInt stays below 2^31.
TEST(Random, DrawsStayInRange) {
    CommonUtil::setRandomSeed(11);
    float lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        const float r = CommonUtil::getRandom();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
        const int k = CommonUtil::getRandomIndex(15);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 15);
        const long n = CommonUtil::getRandomInt();
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 2147483648L);
    }
    // Guards against a generator that stays in range but covers only part of it. With 10000 even
    // draws, missing the lowest or highest hundredth is practically impossible.
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}
