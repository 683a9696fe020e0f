// The page address's options read as the command line's.

#include "app/PageAddress.h"
#include "common/Random.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(PageAddress, ReadsTheBattleOptionsAndFastRun) {
    const PageOptions page =
        parsePageAddress("?autoplay=1&mission=3&fighter=2&seed=-7&frames=600&speed=max");
    EXPECT_TRUE(page.vProblems.empty());
    EXPECT_TRUE(page.options.bAutoplay);
    EXPECT_TRUE(page.options.bBattle);
    EXPECT_EQ(page.options.nMission, 3);
    EXPECT_EQ(page.options.nFighter, 2);
    EXPECT_TRUE(page.options.bSeeded);
    EXPECT_EQ(page.options.nSeed, static_cast<uint64_t>(-7));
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

TEST(PageAddress, ABadValueRefusesTheWholeAddressUnknownKeysAreIgnored) {
    const struct {
        const char* query;
        const char* refusal; // empty: accepted
    } cases[] = {
        {"?mission=9&autoplay=1", "bad value for --mission: 9"},
        {"?mission=2x&autoplay=1", "bad value for --mission: 2x"},
        {"?mission=&autoplay=1", "bad value for --mission: "},
        {"?frames=0", "bad value for --frames: 0"},
        {"?mission=4&autoplay=yes", "bad value for autoplay: yes (give 1 or 0)"},
        {"?mission=4&speed=fast", "bad value for speed: fast (only speed=max is known)"},
        {"?replay=a.kvr&autoplay=1",
         "--replay plays the recorded battle; --autoplay cannot go with it"},
        {"?replay=a.kvr&seed=3", "--replay plays the recorded battle; --seed cannot go with it"},
        {"?mission=4&colour=red&utm_source=x", ""}, // a link's own keys
        {"?mission=4&autoplay=0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const PageOptions page = parsePageAddress(c.query);
        EXPECT_EQ(page.strRefused, c.refusal);
        if (*c.refusal) {
            // Nothing of a refused address is taken: the page starts nothing.
            EXPECT_FALSE(page.options.bBattle);
            EXPECT_FALSE(page.options.bAutoplay);
            EXPECT_TRUE(page.options.strReplay.empty());
        } else {
            EXPECT_EQ(page.options.nMission, 4);
            EXPECT_FALSE(page.options.bAutoplay);
        }
    }
    const PageOptions linked = parsePageAddress("?mission=4&colour=red&utm_source=x");
    EXPECT_EQ(linked.vProblems,
              (std::vector<std::string>{"colour: not an option of this page; ignored",
                                        "utm_source: not an option of this page; ignored"}));
}

// Seeds as both take them: the table goes through the command line and the
// page address alike, which must agree on every row.
TEST(PageAddress, TheCommandLineAndThePageTakeTheSameSeeds) {
    const struct {
        const char* text;
        bool bAccepted;
        uint64_t nSeed;
        uint64_t nSameDrawsAs; // a seed 2^32 away, or itself
    } cases[] = {
        {"0", true, 0, 4294967296u},
        {"7", true, 7, 4294967303u},
        {"-42", true, static_cast<uint64_t>(-42), 4294967254u},
        {"-0", true, 0, 0},
        {"4294967295", true, 4294967295u, 8589934591u},
        {"4294967296", true, 4294967296u, 0},
        {"9223372036854775807", true, 9223372036854775807u, 9223372032559808511u},
        {"18446744073709551615", true, 18446744073709551615u, 4294967295u},
        {"-9223372036854775808", true, 9223372036854775808u, 0},
        {"18446744073709551616", false, 0, 0}, // beyond 64 bits
        {"-9223372036854775809", false, 0, 0},
        {"99999999999999999999999", false, 0, 0},
        {"", false, 0, 0},
        {"-", false, 0, 0},
        {"+5", false, 0, 0},
        {" 5", false, 0, 0},
        {"5 ", false, 0, 0},
        {"0x10", false, 0, 0},
        {"1e3", false, 0, 0},
        {"3.0", false, 0, 0},
        {"--5", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("seed ") + c.text);
        const OptionsResult line = parseOptions({"--headless", "--seed", c.text});
        const PageOptions page = parsePageAddress(std::string("?autoplay=1&seed=") + c.text);
        EXPECT_EQ(line.bOk, c.bAccepted);
        EXPECT_EQ(page.strRefused.empty(), c.bAccepted);
        if (!c.bAccepted) {
            EXPECT_EQ(line.strError, std::string("bad value for --seed: ") + c.text);
            EXPECT_EQ(page.strRefused, line.strError);
            continue;
        }
        EXPECT_TRUE(line.options.bSeeded);
        EXPECT_TRUE(page.options.bSeeded);
        EXPECT_EQ(line.options.nSeed, c.nSeed);
        EXPECT_EQ(page.options.nSeed, c.nSeed);
        // Folded to the generator's 32 bits alike.
        Options other = line.options;
        other.nSeed = c.nSameDrawsAs;
        seedRandomDraws(line.options);
        const uint64_t drawn = CommonUtil::getRandomState();
        seedRandomDraws(other);
        EXPECT_EQ(CommonUtil::getRandomState(), drawn);
        other.nSeed = c.nSeed + 1;
        seedRandomDraws(other);
        EXPECT_NE(CommonUtil::getRandomState(), drawn);
    }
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
        for (const std::string key : {"replay", "record"}) {
            SCOPED_TRACE(key + "=" + c.value);
            const PageOptions page = parsePageAddress("?" + key + "=" + c.value);
            const std::string& taken =
                key == "replay" ? page.options.strReplay : page.options.strRecord;
            EXPECT_EQ(taken, c.bAccepted ? c.value : "");
            EXPECT_TRUE(page.vProblems.empty());
            EXPECT_EQ(page.strRefused, c.bAccepted
                                           ? std::string()
                                           : key + "=" + c.value +
                                                 ": give the plain name of a replay file (letters, "
                                                 "digits, '-', '_' and '.'), no folder");
        }
    }
}

TEST(PageAddress, AReplayBringsItsOwnBattle) {
    const PageOptions page = parsePageAddress("?replay=a.kvr&speed=max");
    EXPECT_TRUE(page.strRefused.empty()) << page.strRefused;
    EXPECT_EQ(page.options.strReplay, "a.kvr");
    EXPECT_FALSE(page.options.bAutoplay);
    EXPECT_EQ(page.options.nMission, 1);
    // Recording goes with the other battle options.
    const PageOptions recorded = parsePageAddress("?autoplay=1&record=b.kvr&speed=max");
    EXPECT_TRUE(recorded.strRefused.empty()) << recorded.strRefused;
    EXPECT_TRUE(recorded.vProblems.empty());
    EXPECT_EQ(recorded.options.strRecord, "b.kvr");
    EXPECT_TRUE(recorded.options.bAutoplay);
}

// A battle is watched from the page's own site only: the board's watch
// links and addresses of the page's origin, never another host however the
// address is dressed up.
TEST(PageAddress, AWatchedBattleComesFromThePagesOwnSite) {
    const std::string origin = "http://127.0.0.1:8080";
    const struct {
        const char* value;
        const char* taken; // null: refused
    } cases[] = {
        {"%2Fapi%2Fbattles%2F12%2Freplay", "/api/battles/12/replay"}, // the board's link
        {"/api/battles/12/replay", "/api/battles/12/replay"},
        {"replays/m1-won-pilot.kvr", "replays/m1-won-pilot.kvr"},
        {"../api/battles/3/replay", "../api/battles/3/replay"},
        {"http%3A%2F%2F127.0.0.1%3A8080%2Fapi%2Fbattles%2F1%2Freplay",
         "http://127.0.0.1:8080/api/battles/1/replay"},
        {"http://127.0.0.1:8080/x.kvr", "http://127.0.0.1:8080/x.kvr"},
        {"http://127.0.0.1:80800/x.kvr", nullptr},
        {"http://127.0.0.1:8080@elsewhere.example/x.kvr", nullptr},
        {"https://127.0.0.1:8080/x.kvr", nullptr}, // another scheme is another origin
        {"https://elsewhere.example/x.kvr", nullptr},
        {"%2F%2Felsewhere.example%2Fx.kvr", nullptr},
        {"/%5Celsewhere.example/x.kvr", nullptr},  // "/\" is "//" to a browser
        {"/%09/elsewhere.example/x.kvr", nullptr}, // a tab is dropped: "//" again
        {"javascript:alert(1)", nullptr},
        {"data:application/octet-stream,KVR", nullptr},
        {"%zz", nullptr},
        {"%2", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const PageOptions page = parsePageAddress(std::string("?watch=") + c.value, origin);
        EXPECT_EQ(page.bWatch, c.taken != nullptr);
        EXPECT_EQ(page.options.strReplay, c.taken ? c.taken : "");
        EXPECT_EQ(page.strRefused, c.taken
                                       ? std::string()
                                       : std::string("watch=") + c.value +
                                             ": give the address of a battle on this site (such as "
                                             "/api/battles/1/replay), nothing from elsewhere");
    }
    // Without the page's origin only paths are taken.
    EXPECT_FALSE(parsePageAddress("?watch=http://127.0.0.1:8080/x.kvr").bWatch);
}

TEST(PageAddress, AWatchedBattleGoesWithNoOtherBattleOption) {
    const struct {
        const char* query;
        const char* refusal;
    } cases[] = {
        {"?watch=/a.kvr&mission=2",
         "--replay plays the recorded battle; --mission and --fighter cannot go with it"},
        {"?watch=/a.kvr&autoplay=1",
         "--replay plays the recorded battle; --autoplay cannot go with it"},
        {"?watch=/a.kvr&record=b.kvr",
         "--replay plays the recorded battle; --record cannot go with it"},
        {"?watch=/a.kvr&replay=a.kvr",
         "watch= plays a battle to see and replay= verifies one: give one of them"},
        {"?watch=/a.kvr&speed=max",
         "speed=max cannot go with watch=: a watched battle runs at its own pace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const PageOptions page = parsePageAddress(c.query);
        EXPECT_EQ(page.strRefused, c.refusal);
        EXPECT_FALSE(page.bWatch);
        EXPECT_TRUE(page.options.strReplay.empty());
    }
}
