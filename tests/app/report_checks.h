#pragma once
// Compares two headless reports field by field, so a failure names what
// differs (frames, state, score, kills or lives).

#include "app/HeadlessRun.h"

#include <gtest/gtest.h>

namespace test {

/// Everything a battle's outcome shows except the battle clock, which a
/// written-out expectation does not carry.
inline void expectSameBattle(const HEADLESS_REPORT& got, const HEADLESS_REPORT& want) {
    EXPECT_EQ(got.nFrames, want.nFrames);
    EXPECT_EQ(got.nState, want.nState);
    EXPECT_EQ(got.nScore, want.nScore);
    EXPECT_EQ(got.vDesAir, want.vDesAir);
    EXPECT_EQ(got.vDesArmy, want.vDesArmy);
    EXPECT_EQ(got.nLives, want.nLives);
}

/// The whole report, the battle clock included.
inline void expectSameReport(const HEADLESS_REPORT& got, const HEADLESS_REPORT& want) {
    expectSameBattle(got, want);
    EXPECT_EQ(got.fLevelTime, want.fLevelTime);
}

} // namespace test
