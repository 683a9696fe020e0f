// The command line.

#include "app/Options.h"

#include <gtest/gtest.h>

// Feeds argument lists to parseOptions and checks both halves of its result: the options when bOk
// is set, and the error text when it is not. Accepted lists must yield the given values or the
// defaults, while refused ones must name the argument at fault. A replay is tested apart because
// it excludes the options that would choose another battle.
TEST(OptionsTest, DefaultsWithoutArguments) {
    OptionsResult r = parseOptions({});
    ASSERT_TRUE(r.bOk);
    EXPECT_FALSE(r.options.bHeadless);
    EXPECT_FALSE(r.options.bAutoplay);
    EXPECT_EQ(r.options.nMission, 1);
    EXPECT_EQ(r.options.nFighter, 1);
    EXPECT_FALSE(r.options.bSeeded);
    EXPECT_EQ(r.options.nFrames, 0u);
    EXPECT_EQ(r.options.strScreenshot, "korvanta-screenshot.png");
}

TEST(OptionsTest, EveryOptionIsRead) {
    OptionsResult r = parseOptions({"--headless", "--autoplay", "--mission", "8", "--fighter", "6",
                                    "--seed", "-42", "--frames", "600", "--screenshot", "a.png",
                                    "--assets", "/tmp/pack", "--record", "b.kvr"});
    ASSERT_TRUE(r.bOk) << r.strError;
    EXPECT_TRUE(r.options.bHeadless);
    EXPECT_TRUE(r.options.bAutoplay);
    EXPECT_EQ(r.options.nMission, 8);
    EXPECT_EQ(r.options.nFighter, 6);
    EXPECT_TRUE(r.options.bSeeded);
    EXPECT_EQ(r.options.nSeed, static_cast<uint64_t>(-42));
    EXPECT_EQ(r.options.nFrames, 600u);
    EXPECT_EQ(r.options.strScreenshot, "a.png");
    EXPECT_EQ(r.options.strAssets, "/tmp/pack");
    EXPECT_EQ(r.options.strRecord, "b.kvr");
}

TEST(OptionsTest, AReplayBringsItsOwnBattle) {
    OptionsResult r = parseOptions({"--headless", "--replay", "a.kvr", "--screenshot", "s.png"});
    ASSERT_TRUE(r.bOk) << r.strError;
    EXPECT_EQ(r.options.strReplay, "a.kvr");
    // The value 2 would be valid for the numeric options, so the refusal has to come from the
    // replay beside them.
    for (const char* clash : {"--mission", "--fighter", "--seed", "--frames", "--record"}) {
        r = parseOptions({"--replay", "a.kvr", clash, "2"});
        EXPECT_FALSE(r.bOk) << clash;
        EXPECT_NE(r.strError.find(clash), std::string::npos) << r.strError;
    }
    // This switch takes no value, so it cannot join the loop above. Here it also stands before the
    // replay, so the clash must be found in either order.
    r = parseOptions({"--autoplay", "--replay", "a.kvr"});
    EXPECT_FALSE(r.bOk);
    EXPECT_NE(r.strError.find("--autoplay"), std::string::npos) << r.strError;
}

TEST(OptionsTest, BadArgumentsAreRefusedWithTheirName) {
    // The cases cover numbers out of range, text around a number, empty values, options whose
    // value is absent, and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--mission", "0"},   {"--mission", "9"}, {"--mission", "2x"}, {"--fighter", "7"},
        {"--frames", "0"},    {"--frames", "-5"}, {"--seed", "abc"},   {"--mission"},
        {"--screenshot", ""}, {"--fly"},          {"--mission", " 3"}, {"--record", ""},
        {"--replay"},
    };
    for (const auto& args : bad) {
        OptionsResult r = parseOptions(args);
        EXPECT_FALSE(r.bOk) << args[0];
        // Each list begins with the option at fault, so its first entry is the name the message
        // must contain.
        EXPECT_NE(r.strError.find(args[0]), std::string::npos) << r.strError;
    }
}

TEST(OptionsTest, UsageNamesEveryOption) {
    const std::string usage = usageText();
    for (const char* name : {"--headless", "--autoplay", "--mission", "--fighter", "--seed",
                             "--frames", "--screenshot", "--assets", "--record", "--replay"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}
