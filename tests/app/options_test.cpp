// The command line.

#include "app/Options.h"

#include <gtest/gtest.h>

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
    OptionsResult r =
        parseOptions({"--headless", "--autoplay", "--mission", "8", "--fighter", "6", "--seed",
                      "-42", "--frames", "600", "--screenshot", "a.png", "--assets", "/tmp/pack"});
    ASSERT_TRUE(r.bOk) << r.strError;
    EXPECT_TRUE(r.options.bHeadless);
    EXPECT_TRUE(r.options.bAutoplay);
    EXPECT_EQ(r.options.nMission, 8);
    EXPECT_EQ(r.options.nFighter, 6);
    EXPECT_TRUE(r.options.bSeeded);
    EXPECT_EQ(r.options.nSeed, -42);
    EXPECT_EQ(r.options.nFrames, 600u);
    EXPECT_EQ(r.options.strScreenshot, "a.png");
    EXPECT_EQ(r.options.strAssets, "/tmp/pack");
}

TEST(OptionsTest, BadArgumentsAreRefusedWithTheirName) {
    const std::vector<std::vector<std::string>> bad = {
        {"--mission", "0"},   {"--mission", "9"}, {"--mission", "2x"}, {"--fighter", "7"},
        {"--frames", "0"},    {"--frames", "-5"}, {"--seed", "abc"},   {"--mission"},
        {"--screenshot", ""}, {"--fly"},          {"--mission", " 3"},
    };
    for (const auto& args : bad) {
        OptionsResult r = parseOptions(args);
        EXPECT_FALSE(r.bOk) << args[0];
        EXPECT_NE(r.strError.find(args[0]), std::string::npos) << r.strError;
    }
}

TEST(OptionsTest, UsageNamesEveryOption) {
    const std::string usage = usageText();
    for (const char* name : {"--headless", "--autoplay", "--mission", "--fighter", "--seed",
                             "--frames", "--screenshot", "--assets"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}
