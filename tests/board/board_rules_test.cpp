// The board's rules on outside text: names, cursors, the submission limit and
// what the page makes of hostile names.

#include "board/BoardPage.h"
#include "board/RateLimiter.h"
#include "board/Submission.h"

#include <gtest/gtest.h>

namespace {

// Trimming comes before the length check: 24 letters between two spaces make 26 bytes and still
// pass, while 25 letters without spaces fail. Spaces inside a name are kept. The NUL case gives
// its length of 5 outright, because a plain literal would end at the zero byte and test just
// "nul".
TEST(BoardRules, NamesAreTrimmedAndHeldToTheirCharacters) {
    const struct {
        std::string raw;
        std::optional<std::string> name;
    } cases[] = {
        {"Ace", "Ace"},
        {"  Red Baron_2-x  ", "Red Baron_2-x"},
        {std::string(24, 'a'), std::string(24, 'a')},
        {" " + std::string(24, 'b') + " ", std::string(24, 'b')},
        {std::string(25, 'a'), std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"<script>", std::nullopt},
        {"a\"b", std::nullopt},
        {"tab\there", std::nullopt},
        {"new\nline", std::nullopt},
        {"Jos\xc3\xa9", std::nullopt}, // letters beyond ASCII
        {std::string("nul\0x", 5), std::nullopt},
        {"semi;colon", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(board::checkedName(c.raw), c.name) << c.raw;
}

TEST(BoardRules, CursorsReadBackAndNothingElseReads) {
    board::Battle b;
    b.id = 42;
    b.verdict.score = 15600;
    const std::string cursor = board::cursorAfter(b);
    EXPECT_EQ(board::parseCursor(cursor), std::make_pair(int64_t{15600}, int64_t{42}));
    // The last cursor has a score of 20 digits, one more than the largest int64_t, so it must be
    // refused and not wrap to some other number.
    for (const char* bad : {"", ".", "15600", "15600.", ".42", "1.2.3", "a.b", "15600.42x",
                            " 15600.42", "99999999999999999999.1"})
        EXPECT_FALSE(board::parseCursor(bad)) << bad;
}

// The times are passed in by hand, so the test needs no sleeping. Three submissions a minute means
// one returns every 60 / 3 = 20 s.
TEST(BoardRules, EachAddressHasItsOwnRefillingAllowance) {
    using Clock = board::RateLimiter::Clock;
    board::RateLimiter limiter(3);
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(limiter.take("10.0.0.1", t0), 0);
    // One submission comes back every 20 s.
    EXPECT_EQ(limiter.peek("10.0.0.1", t0), 20);
    // Five of the 20 s have passed, so 15 remain. This refused attempt must not cost anything or
    // restart the wait, or the take at 20 s below would fail.
    EXPECT_EQ(limiter.take("10.0.0.1", t0 + std::chrono::seconds(5)), 15);
    EXPECT_EQ(limiter.take("10.0.0.2", t0), 0) << "another address is not held back";
    EXPECT_EQ(limiter.take("10.0.0.1", t0 + std::chrono::seconds(20)), 0);
    // The submission regained at 20 s was spent on the line above, so the same moment has none
    // left.
    EXPECT_GT(limiter.take("10.0.0.1", t0 + std::chrono::seconds(20)), 0);
}

TEST(BoardRules, TheAddressBookStaysBounded) {
    using Clock = board::RateLimiter::Clock;
    // The second argument caps how many addresses are remembered, here at two.
    board::RateLimiter limiter(5, 2);
    const Clock::time_point t0 = Clock::now();
    EXPECT_EQ(limiter.take("a", t0), 0);
    EXPECT_EQ(limiter.take("b", t0), 0);
    EXPECT_GT(limiter.take("c", t0), 0) << "a third address waits while two are remembered";
    // A minute later the first two are forgotten and make room.
    EXPECT_EQ(limiter.take("c", t0 + std::chrono::seconds(61)), 0);
}

// The name is set on the battle directly, without checkedName, so the page's own escaping is what
// is tested.
TEST(BoardRules, ThePageEscapesEveryName) {
    board::PageView view;
    view.mission = 2;
    board::Battle b;
    b.id = 7;
    b.name = "<img src=x onerror=alert(1)>\"'&";
    b.verdict.score = 100;
    b.verdict.fighter = 3;
    view.battles.push_back(b);
    const std::string html = board::boardPage(view);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;"), std::string::npos);
    // The replay's path travels inside a query value, so its slashes must appear as %2F.
    EXPECT_NE(html.find("/play/?watch=%2Fapi%2Fbattles%2F7%2Freplay"), std::string::npos);
}

} // namespace
