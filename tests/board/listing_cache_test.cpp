// The rankings' answers kept between requests: rebuilt when a battle is
// listed or a second has passed, and never rebuilt by a crowd at once.

#include "board/ListingCache.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// The number in an answer rises when the builder runs, so it shows which build is being served.
// Two missions use up 1 and 2; after invalidate the first mission gets 3. The lifetime of an hour
// keeps age out of it.
TEST(ListingCache, KeepsAnAnswerUntilABattleIsListed) {
    board::ListingCache cache(1h);
    int builds = 0;
    auto build = [&builds] {
        return "answer " + std::to_string(++builds);
    };
    EXPECT_EQ(*cache.get("mission 1", build), "answer 1");
    EXPECT_EQ(*cache.get("mission 1", build), "answer 1");
    EXPECT_EQ(*cache.get("mission 2", build), "answer 2");
    cache.invalidate();
    EXPECT_EQ(*cache.get("mission 1", build), "answer 3");
    EXPECT_EQ(*cache.get("mission 1", build), "answer 3");
}

TEST(ListingCache, AnAnswerOlderThanItsLifetimeIsRebuilt) {
    // With a lifetime of 0 ms an answer is stale by the next call, so no sleep is needed.
    board::ListingCache cache(0ms);
    int builds = 0;
    auto build = [&builds] {
        return std::to_string(++builds);
    };
    EXPECT_EQ(*cache.get("k", build), "1");
    EXPECT_EQ(*cache.get("k", build), "2");
}

TEST(ListingCache, WhileOneRequestRebuildsTheOthersTakeThePreviousAnswer) {
    board::ListingCache cache(1h);
    cache.get("k", [] { return std::string("old"); });
    cache.invalidate();
    std::string seenMeanwhile;
    // The second request starts inside the first one's builder and is joined there, so the two
    // surely overlap. If it waited for the rebuild instead of taking the old answer, the join
    // would never return.
    const auto rebuilt = cache.get("k", [&] {
        std::thread other(
            [&] { seenMeanwhile = *cache.get("k", [] { return std::string("built twice"); }); });
        other.join();
        return std::string("new");
    });
    EXPECT_EQ(*rebuilt, "new");
    EXPECT_EQ(seenMeanwhile, "old");
    EXPECT_EQ(*cache.get("k", [] { return std::string("built twice"); }), "new");
}

// A builder that throws must not leave its key empty or marked as being rebuilt.
TEST(ListingCache, ABuildThatFailsIsTriedAgainAndTheKeepingStaysBounded) {
    board::ListingCache cache(1h, 2);
    EXPECT_THROW(cache.get("k", []() -> std::string { throw std::runtime_error("db"); }),
                 std::runtime_error);
    EXPECT_EQ(*cache.get("k", [] { return std::string("ok"); }), "ok");
    int builds = 0;
    auto build = [&builds] {
        return std::to_string(++builds);
    };
    // At this point "k" and "a" fill the two places. Adding "b" drops both, so "b" still reads 2
    // while "k" has to be built again as 3.
    cache.get("a", build);
    cache.get("b", build); // the third key: what was kept is dropped
    EXPECT_EQ(*cache.get("b", build), "2");
    EXPECT_EQ(*cache.get("k", build), "3");
}

} // namespace
