// The four messages to the app's Java side, in the envelope the Java side parses.

#include "bridge/JavaMessages.h"

#include "engine/headless.h"

#include <gtest/gtest.h>

#include <functional>

// Each case pairs a function that sends one message with the exact text expected. Whole strings
// are compared, so key order counts, as does the fact that the banner flags travel as quoted
// "true" and "false" and that messages without parameters have no params key.
TEST(JavaMessages, EnvelopesOfTheFourMessages) {
    const struct {
        std::function<void()> send;
        const char* json;
    } cases[] = {
        {[] { JavaMessages::openURL(JavaMessages::marketURL("com.korvanta.more")); },
         R"({"calling_method_name":"openURL","calling_method_params":{"url":"market://details?id=com.korvanta.more"}})"},
        {[] { JavaMessages::openURL(JavaMessages::COMMENT_URL); },
         R"({"calling_method_name":"openURL","calling_method_params":{"url":"comment_url"}})"},
        {[] { JavaMessages::setBannerVisible(false, false); },
         R"({"calling_method_name":"setBannerVisible","calling_method_params":{"bannerAds":"false","myBannerAds":"false"}})"},
        {[] { JavaMessages::setBannerVisible(true, true); },
         R"({"calling_method_name":"setBannerVisible","calling_method_params":{"bannerAds":"true","myBannerAds":"true"}})"},
        {[] { JavaMessages::showComment(); }, R"({"calling_method_name":"showComment"})"},
        {[] { JavaMessages::showFullScreen(); }, R"({"calling_method_name":"showFullScreen"})"},
    };
    // The table above merely stores the functions, so nothing is sent before this engine exists to
    // record it.
    eng::HeadlessEngine engine;
    for (const auto& c : cases) {
        // Clearing first makes the count of one and index 0 refer to this case alone.
        engine.messages().clear();
        c.send();
        ASSERT_EQ(engine.messages().messages().size(), 1u) << c.json;
        EXPECT_EQ(engine.messages().messages()[0], c.json);
    }
}
