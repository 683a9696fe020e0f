// The page address's options read as the command line's.

#include "app/PageAddress.h"

#include <gtest/gtest.h>

// Parses the query part of a page address into the command line's options plus a speed flag.
// Unlike the command line, a bad part does not refuse the whole: it adds a line to vProblems, its
// option keeps the default, and the rest still counts. File names for replays and recordings are
// held to plain names, and a replay overrides the other battle options.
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
    // A lone question mark and empty pieces between ampersands count as nothing given, not as
    // problems.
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
        // A refused mission leaves the default 1, so 1 in the table means the value was dropped
        // and 4 that it was kept beside another bad option.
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
        // Exactly one problem shows that the bad part was reported once and that its valid
        // neighbour was not reported with it.
        EXPECT_EQ(page.vProblems.size(), 1u) << c.query;
        EXPECT_EQ(page.options.nMission, c.nMission) << c.query;
        EXPECT_EQ(page.options.bAutoplay, c.bAutoplay) << c.query;
        EXPECT_FALSE(page.bSpeedMax) << c.query;
    }
    // A frame count of 0 is refused as on the command line.
    EXPECT_EQ(parsePageAddress("?frames=0").vProblems.size(), 1u);
    // The field stays at 0 because that is its default, so only the problem counted above tells a
    // refused 0 from no frame count at all.
    EXPECT_EQ(parsePageAddress("?frames=0").options.nFrames, 0u);
}

TEST(PageAddress, AReplayIsNamedByAPlainFileNameOnly) {
    const struct {
        const char* value;
        bool bAccepted;
    } cases[] = {
        {"m1-won-pilot.kvr", true},
        {"Battle_2.kvr", true},
        {"../settings.json", false},
        {"replays/m1.kvr", false},
        {"..", false},
        {"a..kvr", false},
        {".hidden", false},
        {"%2e%2e%2fsave", false}, // the address is not decoded: '%' is no name's
        {"a\\b.kvr", false},
        {"", false},
        {"a b.kvr", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.kvr",
         false}, // too long
    };
    for (const auto& c : cases) {
        // Both keys go through the same table, since a name to write must meet the same rule as a
        // name to read.
        for (const std::string key : {"replay", "record"}) {
            SCOPED_TRACE(key + "=" + c.value);
            const PageOptions page = parsePageAddress("?" + key + "=" + c.value);
            // Both branches are strings held by page, so the reference binds to the field itself
            // and stays valid for the rest of the pass.
            const std::string& taken =
                key == "replay" ? page.options.strReplay : page.options.strRecord;
            EXPECT_EQ(taken, c.bAccepted ? c.value : "");
            // Has to stop the test on a mismatch, because the message is read from index 0 just
            // below.
            ASSERT_EQ(page.vProblems.size(), c.bAccepted ? 0u : 1u);
            if (!c.bAccepted) {
                // The message repeats the value as it stood in the address, so an encoded name
                // appears with its percent signs.
                EXPECT_EQ(page.vProblems[0], key + "=" + c.value +
                                                 ": give the plain name of a replay file (letters, "
                                                 "digits, '-', '_' and '.'), no folder; ignored");
            }
        }
    }
}

TEST(PageAddress, AReplayBringsItsOwnBattle) {
    const PageOptions page = parsePageAddress("?replay=a.kvr&autoplay=1&mission=3&speed=max");
    // Autoplay and mission are both dropped, but one message covers them together.
    ASSERT_EQ(page.vProblems.size(), 1u);
    EXPECT_EQ(page.vProblems[0], "replay=a.kvr plays the recorded battle; its other options are "
                                 "ignored");
    EXPECT_EQ(page.options.strReplay, "a.kvr");
    EXPECT_FALSE(page.options.bAutoplay);
    // Mission 1 is the default; the 3 from the address must not get through.
    EXPECT_EQ(page.options.nMission, 1);
    // Recording goes with the other battle options.
    const PageOptions recorded = parsePageAddress("?autoplay=1&record=b.kvr&speed=max");
    // Recording does not clash with autoplay or full speed, unlike a replay, so nothing is
    // reported.
    EXPECT_TRUE(recorded.vProblems.empty());
    EXPECT_EQ(recorded.options.strRecord, "b.kvr");
    EXPECT_TRUE(recorded.options.bAutoplay);
}
