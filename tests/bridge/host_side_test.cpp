// Where the game answers its own messages (the desktop window, the page):
// addresses reach the player's browser as checked https addresses, store
// links as the store's web pages; the rest opens nothing and prints nothing.

#include "bridge/HostSide.h"
#include "bridge/JavaMessages.h"
#include "bridge/StoreLinks.h"

#include "engine/captured_log.h"
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks what becomes of the addresses the game hands over when HostSide answers its messages.
// Messages sent through JavaMessages go to the bridge's receiver; an address that gets through
// lands in `opened` by way of the recording browser callback, and captured log lines show what was
// turned away. The browser has to be set before HostSide is installed, because on a bridge without
// one the install does not make it the receiver. The bridge and the settings are reached through
// the eng::Director singleton.
class HostSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge().setBrowser([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        HostSide::installWhereBrowserOpens();
    }
    static eng::Bridge& bridge() { return eng::Director::get().bridge(); }

    eng::HeadlessEngine engine;
    std::vector<std::string> opened;
};

TEST_F(HostSideTest, OnlyWhereThereIsABrowser) {
    // The cast gives null for a receiver of another type, so it tells whether HostSide was
    // installed.
    EXPECT_NE(dynamic_cast<HostSide*>(&bridge().receiver()), nullptr);
    eng::HeadlessEngine headless; // a fresh bridge without a browser
    HostSide::installWhereBrowserOpens();
    EXPECT_EQ(dynamic_cast<HostSide*>(&bridge().receiver()), nullptr);
}

TEST_F(HostSideTest, OpenURLTurnsStoreLinksIntoWebPagesAndRefusesTheRest) {
    const std::string page = "https://store.korvanta.example/details?id=";
    // Store links are rebuilt as pages, and accepted https addresses pass unchanged. A package id
    // of "org.example.sky&x=1" would add a query field of its own to the page's address, so it is
    // refused, as are an upper-case scheme and a trailing newline.
    const struct {
        std::string url;
        std::string opened; // empty: refused
    } cases[] = {
        {JavaMessages::COMMENT_URL, page + StoreLinks::GAME_PACKAGE},
        {JavaMessages::marketURL("org.example.sky"), page + "org.example.sky"},
        {"https://store.korvanta.example/search?q=pub:Korvanta%20Games",
         "https://store.korvanta.example/search?q=pub:Korvanta%20Games"},
        {"https://elsewhere.example/a?b#c", "https://elsewhere.example/a?b#c"},
        // A store link whose package id could carry anything else.
        {JavaMessages::marketURL("org.example.sky&x=1"), ""},
        {JavaMessages::marketURL("org.example.sky/../a"), ""},
        {JavaMessages::marketURL("1org.example"), ""},
        {JavaMessages::marketURL(""), ""},
        {"market://details?id=org.example.sky\n", ""},
        {"market://search?q=pub:A", ""},
        {"MARKET://details?id=org.example.sky", ""},
        {"comment_url ", ""},
        {"http://elsewhere.example/", ""},
        {"javascript:alert(1)", ""},
        {"https://elsewhere.example/a b", ""},
        {"https://user@elsewhere.example/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        test::CapturedLog log;
        JavaMessages::openURL(c.url);
        if (c.opened.empty()) {
            EXPECT_TRUE(opened.empty());
            // Stops here on an empty log, because the next line reads the first entry.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find("not opened"), std::string::npos);
        } else {
            EXPECT_EQ(opened, std::vector<std::string>{c.opened});
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST_F(HostSideTest, StorePagesFollowTheStoreHostSetting) {
    eng::Settings& settings = eng::Director::get().settings();
    settings.setString(StoreLinks::WEB_HOST_KEY, "shop.example.org");
    JavaMessages::openURL(JavaMessages::COMMENT_URL);
    settings.setString(StoreLinks::WEB_HOST_KEY, "shop.example.org/evil?");
    // Capturing starts after the bad host is stored, so the one line counted comes from opening
    // the link, where the default store host takes its place.
    test::CapturedLog log;
    JavaMessages::openURL(JavaMessages::marketURL("org.example.sky"));
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://shop.example.org/details?id=com.korvanta.game",
                          "https://store.korvanta.example/details?id=org.example.sky"}));
    EXPECT_EQ(log.count(StoreLinks::WEB_HOST_KEY), 1u);
}

TEST_F(HostSideTest, BannersTheFullScreenPageAndTheRatingPromptAreSilent) {
    test::CapturedLog log;
    JavaMessages::setBannerVisible(false, false);
    JavaMessages::setBannerVisible(true, true);
    JavaMessages::showFullScreen();
    JavaMessages::showComment();
    // Carries "address" where openURL needs "url", so it opens nothing and logs the single line
    // counted below; the four calls above add none.
    bridge().send("openURL", {{"address", "https://a.example/"}});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.lines().size(), 1u) << "only the openURL without a url is reported";
}

} // namespace
