// Our 48-bit generator against the C library's lrand48, and its state.

#include "common/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

TEST(Random48, DrawsWhatTheCLibraryDraws) {
    // Seeds whose high bits srand48 drops, negative ones and the extremes.
    for (long seed : {0L, 1L, 7L, -1L, 2024L, 0x7fffffffL, 0x123456789abL, LONG_MIN, LONG_MAX}) {
        srand48(seed);
        CommonUtil::setRandomSeed(seed);
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(CommonUtil::getRandomInt(), lrand48()) << "seed " << seed << " draw " << i;
    }
}

TEST(Random48, StateReadBackResumesTheSequence) {
    CommonUtil::setRandomSeed(99);
    for (int i = 0; i < 10; ++i)
        CommonUtil::getRandomInt();
    const uint64_t saved = CommonUtil::getRandomState();
    EXPECT_LT(saved, 1ULL << 48);
    long next[5];
    for (long& n : next)
        n = CommonUtil::getRandomInt();
    CommonUtil::setRandomSeed(1); // elsewhere in between
    CommonUtil::getRandomInt();
    CommonUtil::setRandomState(saved | (0xffffULL << 48)); // bits above 48 are not state
    for (long n : next)
        EXPECT_EQ(CommonUtil::getRandomInt(), n);
}
