// The message envelope sent to the host side, byte for byte.

#include "engine/bridge.h"

#include "engine/captured_log.h"

#include <gtest/gtest.h>

namespace {

using eng::Bridge;
using eng::MessageParams;

TEST(BridgeTest, EnvelopeBytes) {
    struct Case {
        const char* name;
        MessageParams params;
        const char* json;
    } cases[] = {
        {"showComment", {}, R"({"calling_method_name":"showComment"})"},
        {"setBannerVisible",
         {{"myBannerAds", "false"}, {"bannerAds", "false"}},
         R"({"calling_method_name":"setBannerVisible","calling_method_params":)"
         R"({"myBannerAds":"false","bannerAds":"false"}})"},
        {"openURL",
         {{"url", "market://details?id=com.example.sky"}},
         R"({"calling_method_name":"openURL","calling_method_params":)"
         R"({"url":"market://details?id=com.example.sky"}})"},
        // e-acute (2 bytes), a CJK character (3 bytes), an emoji (4 bytes: a surrogate pair).
        {"openURL",
         {{"url", "caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80"}},
         R"({"calling_method_name":"openURL","calling_method_params":)"
         R"({"url":"caf\u00e9 \u4e2d \ud83d\ude00"}})"},
        // Quotes, backslashes and control characters stay inside the string.
        {"openURL",
         {{"q\"k", "a\"b\\c\nd\te\x01"}},
         R"({"calling_method_name":"openURL","calling_method_params":)"
         R"({"q\"k":"a\"b\\c\nd\te\u0001"}})"},
        // Broken UTF-8 (a stray continuation byte, a cut-off sequence, an
        // over-long form) becomes U+FFFD instead of failing the message.
        {"n\xff",
         {{"k", "a\x80"
                "b\xe4\xb8"},
          {"o", "\xc0\xaf"}},
         R"({"calling_method_name":"n\ufffd","calling_method_params":)"
         R"({"k":"a\ufffdb\ufffd","o":"\ufffd\ufffd"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Bridge::encode(c.name, c.params), c.json);
    }
}

TEST(BridgeTest, SentMessagesAreLoggedAndRecordedOnly) {
    test::CapturedLog log;
    Bridge bridge;
    bridge.send("showFullScreen");
    bridge.send("openURL", {{"url", "comment_url"}});
    auto& receiver = dynamic_cast<eng::RecordingReceiver&>(bridge.receiver());
    ASSERT_EQ(receiver.messages().size(), 2u);
    EXPECT_EQ(receiver.messages()[0], R"({"calling_method_name":"showFullScreen"})");
    EXPECT_EQ(receiver.messages()[1],
              R"({"calling_method_name":"openURL","calling_method_params":{"url":"comment_url"}})");
    EXPECT_EQ(log.count(receiver.messages()[1]), 1u);

    // Another receiver takes over; a null one puts a recorder back.
    struct Counting : eng::MessageReceiver {
        int* count;
        explicit Counting(int* c) : count(c) {}
        void receive(const std::string&) override { ++*count; }
    };
    int count = 0;
    bridge.setReceiver(std::make_unique<Counting>(&count));
    bridge.send("showComment");
    EXPECT_EQ(count, 1);
    bridge.setReceiver(nullptr);
    bridge.send("showComment");
    EXPECT_EQ(dynamic_cast<eng::RecordingReceiver&>(bridge.receiver()).messages().size(), 1u);
}

} // namespace
