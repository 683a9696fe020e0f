// The page address's options read as the command line's.

#include "app/PageAddress.h"

#include <gtest/gtest.h>

TEST(PageAddress, ReadsTheBattleOptionsAndFastRun) {
    const PageOptions page =
        parsePageAddress("?autoplay=1&mission=3&fighter=2&seed=-7&frames=600&speed=max");
    EXPECT_TRUE(page.vProblems.empty());
    EXPECT_TRUE(page.options.bAutoplay);
    EXPECT_TRUE(page.options.bBattle);
    EXPECT_EQ(page.options.nMission, 3);
    EXPECT_EQ(page.options.nFighter, 2);
    EXPECT_TRUE(page.options.bSeeded);
    EXPECT_EQ(page.options.nSeed, -7);
    EXPECT_EQ(page.options.nFrames, 600u);
    EXPECT_TRUE(page.bSpeedMax);
}

TEST(PageAddress, WithoutOptionsOpensTheMenu) {
    for (const char* query : {"", "?", "?&&"}) {
        const PageOptions page = parsePageAddress(query);
        EXPECT_TRUE(page.vProblems.empty()) << query;
        EXPECT_FALSE(page.options.bAutoplay) << query;
        EXPECT_FALSE(page.options.bBattle) << query;
        EXPECT_FALSE(page.bSpeedMax) << query;
        EXPECT_EQ(page.options.nFrames, 0u) << query;
    }
}

TEST(PageAddress, BadValuesAreReportedAndLeftOutTheRestCounts) {
    struct Case {
        const char* query;
        int nMission; // what is kept
        bool bAutoplay;
    } cases[] = {
        {"?mission=9&autoplay=1", 1, true},    // out of range
        {"?mission=2x&autoplay=1", 1, true},   // not a whole number
        {"?mission=&autoplay=1", 1, true},     // no value
        {"?mission=4&autoplay=yes", 4, false}, // autoplay takes 1 or 0
        {"?mission=4&colour=red", 4, false},   // unknown option
        {"?mission=4&speed=fast", 4, false},   // only max is a speed
    };
    for (const Case& c : cases) {
        const PageOptions page = parsePageAddress(c.query);
        EXPECT_EQ(page.vProblems.size(), 1u) << c.query;
        EXPECT_EQ(page.options.nMission, c.nMission) << c.query;
        EXPECT_EQ(page.options.bAutoplay, c.bAutoplay) << c.query;
        EXPECT_FALSE(page.bSpeedMax) << c.query;
    }
    // A frame count of 0 is refused as on the command line.
    EXPECT_EQ(parsePageAddress("?frames=0").vProblems.size(), 1u);
    EXPECT_EQ(parsePageAddress("?frames=0").options.nFrames, 0u);
}
