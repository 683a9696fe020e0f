// The message envelope sent to the host side, byte for byte, read back, and
// the check every address passes before the player's browser opens it.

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
    // The table's pair "a\x80" "b\xe4\xb8" is split on purpose: a hex escape takes every hex digit
    // that follows, so an adjoining b would become part of it. The trace names the expected text
    // of the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Without parameters the params key is left out altogether; otherwise they appear in the
        // order given. The emoji is U+1F600: less 0x10000 that is 0xF600, whose upper ten bits
        // give d83d and lower ten de00. A cut-off sequence yields one U+FFFD, the two bytes of the
        // over-long form one each.
        EXPECT_EQ(Bridge::encode(c.name, c.params), c.json);
    }
}

TEST(BridgeTest, SentMessagesAreRecordedOnly) {
    // Created before the bridge, so that anything printed from its construction on would be seen.
    test::CapturedLog log;
    Bridge bridge;
    bridge.send("showFullScreen");
    bridge.send("openURL", {{"url", "comment_url"}});
    // A new bridge starts with a recorder. The cast to a reference throws if the receiver is of
    // another type, which fails the test.
    auto& receiver = dynamic_cast<eng::RecordingReceiver&>(bridge.receiver());
    ASSERT_EQ(receiver.messages().size(), 2u);
    EXPECT_EQ(receiver.messages()[0], R"({"calling_method_name":"showFullScreen"})");
    EXPECT_EQ(receiver.messages()[1],
              R"({"calling_method_name":"openURL","calling_method_params":{"url":"comment_url"}})");
    EXPECT_TRUE(log.lines().empty()) << "nothing printed";

    // Another receiver takes over; a null one puts a recorder back.
    struct Counting : eng::MessageReceiver {
        // The count lives outside the receiver, because the bridge takes ownership of the object
        // and the test keeps no pointer to it.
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
    // The recorder is fetched again, as the reference taken earlier belongs to the replaced one.
    // One message, not three, shows that it is a new recorder that starts empty.
    EXPECT_EQ(dynamic_cast<eng::RecordingReceiver&>(bridge.receiver()).messages().size(), 1u);
}

TEST(BridgeTest, DecodeReadsWhatEncodeWritesAndNothingElse) {
    const MessageParams params = {{"url", "https://a.example/\xc3\xa9"}, {"b", "c"}};
    // Filled beforehand, so the check below proves that decode replaced it.
    std::string name = "left alone";
    MessageParams read;
    ASSERT_TRUE(Bridge::decode(Bridge::encode("openURL", params), name, read));
    EXPECT_EQ(name, "openURL");
    EXPECT_EQ(read, params);
    // `read` still holds the two parameters of the first message; a message without any must leave
    // it empty, not unchanged.
    ASSERT_TRUE(Bridge::decode(Bridge::encode("showComment"), name, read));
    EXPECT_EQ(name, "showComment");
    EXPECT_TRUE(read.empty());
    // In turn: no text, no JSON, an array, a name that is no string, no name at all, params that
    // are no object, a value that is no string, and a missing closing brace.
    for (const char* bad :
         {"", "not json", "[1]", R"({"calling_method_name":1})", R"({"calling_method_params":{}})",
          R"({"calling_method_name":"a","calling_method_params":[]})",
          R"({"calling_method_name":"a","calling_method_params":{"k":2}})",
          R"({"calling_method_name":"a")"}) {
        // Reset for each case, so a decode that writes the name before it finds the error is
        // caught.
        name = "kept";
        EXPECT_FALSE(Bridge::decode(bad, name, read)) << bad;
        EXPECT_EQ(name, "kept") << bad;
    }
}

TEST(BridgeTest, OnlyWellFormedHttpsAddressesAreWebAddresses) {
    // The address is a std::string because one case contains a zero byte: 18 characters of
    // address, the zero and an x make the explicit length of 20. A plain C string would end at the
    // zero and look valid.
    const struct {
        std::string url;
        bool accepted;
    } cases[] = {
        {"https://store.korvanta.example/details?id=com.korvanta.game", true},
        {"https://a.example", true},
        {"HTTPS://A.Example/", true},
        {"https://a.example:8443/p/a-t_h.~!$&'()*+,;=:@/x?q=1&r=a/b?c#frag/?x", true},
        {"https://a.example/%E5%9B%BE?q=%20", true},
        {"https://127.0.0.1/", true},
        {"https://" + std::string(63, 'a') + ".example/", true},
        {"https://a.example/" + std::string(eng::kMaxWebAddressLength - 18, 'x'), true},
        // Other schemes, or none.
        {"http://a.example/", false},
        {"market://details?id=com.korvanta.game", false},
        {"comment_url", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https:a.example", false},
        {"https:/a.example", false},
        {"//a.example", false},
        {"", false},
        {"https://", false},
        // Spaces, control characters and bytes beyond ASCII anywhere.
        {"https://a.example/a b", false},
        {" https://a.example/", false},
        {"https://a.example/\t", false},
        {"https://a.example/\n", false},
        {std::string("https://a.example/\0x", 20), false},
        {"https://a.example/\x7f", false},
        {"https://a.example/caf\xc3\xa9", false},
        {"https://a.ex\xc3\xa4mple/", false},
        // Hosts that are not host names, or hide the real one.
        {"https://user@a.example/", false},
        {"https://a.example@b.example/", false},
        {"https://[::1]/", false},
        {"https://-a.example/", false},
        {"https://a-.example/", false},
        {"https://a..example/", false},
        {"https://a.example./", false},
        {"https://a_b.example/", false},
        {"https://" + std::string(64, 'a') + ".example/", false},
        {"https:///path", false},
        {"https://:443/", false},
        // Ports.
        {"https://a.example:/", false},
        {"https://a.example:0/", false},
        {"https://a.example:65536/", false},
        {"https://a.example:12x/", false},
        {"https://a.example:1:2/", false},
        // Characters that must be escaped, and broken escapes.
        {"https://a.example/a\"b", false},
        {"https://a.example/<script>", false},
        {"https://a.example/a\\b", false},
        {"https://a.example/a{b}", false},
        {"https://a.example/#a#b", false},
        {"https://a.example/%4", false},
        {"https://a.example/%zz", false},
        {"https://a.example/?q=%", false},
        {"https://a.example/" + std::string(eng::kMaxWebAddressLength - 17, 'x'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::isWebAddress(c.url), c.accepted) << c.url;
}

TEST(BridgeTest, TheBrowserOpensCheckedAddressesOnly) {
    test::CapturedLog log;
    Bridge bridge;
    EXPECT_FALSE(bridge.hasBrowser());
    // The address itself is well formed, so the refusal and its log line come from the missing
    // browser alone.
    EXPECT_FALSE(bridge.openInBrowser("https://a.example/"));
    EXPECT_EQ(log.count("no browser"), 1u);

    std::vector<std::string> opened;
    // The callback records into `opened` by reference, so the list shows exactly which addresses
    // got through. Its true is what a successful openInBrowser returns below.
    bridge.setBrowser([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_TRUE(bridge.hasBrowser());
    // Removes the "no browser" line, so that the line numbers used below start at the first
    // refusal.
    log.clear();
    EXPECT_TRUE(bridge.openInBrowser("https://a.example/p?q"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(bridge.openInBrowser("http://a.example/"));
    // A refusal is one line, its control bytes shown as escapes and a long
    // address cut short.
    EXPECT_FALSE(bridge.openInBrowser("https://a.example/\x1b[2J" + std::string(500, 'x')));
    // Only the accepted address reached the callback; the two refused ones never did.
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/p?q"});
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("\"http://a.example/\""), std::string::npos);
    // The escape byte must appear as the four visible characters \x1B, so that it cannot act on a
    // terminal showing the log.
    EXPECT_NE(log.lines()[1].find("a.example/\\x1B[2J"), std::string::npos) << log.lines()[1];
    // The refused address is 18 + 4 + 500 = 522 characters long, so a line under 200 proves that
    // it was cut.
    EXPECT_LT(log.lines()[1].size(), 200u);

    // Null takes the browser away again, and the bridge is back in its starting state.
    bridge.setBrowser(nullptr);
    EXPECT_FALSE(bridge.hasBrowser());
}

} // namespace
