/*
 * Each public call becomes a named message with text parameters, and the helper send hands it to
 * the director's bridge.
 */
#include "bridge/JavaMessages.h"

#include "engine/bridge.h"
#include "engine/director.h"

namespace JavaMessages {

namespace {

const char* flagText(bool on) {
    return on ? "true" : "false";
}

void send(const std::string& name, const eng::MessageParams& params = {}) {
    eng::Director::get().bridge().send(name, params);
}

} // namespace

std::string marketURL(const std::string& packageId) {
    return MARKET_DETAILS + packageId;
}

void openURL(const std::string& url) {
    send("openURL", {{"url", url}});
}

void setBannerVisible(bool bannerAds, bool myBannerAds) {
    send("setBannerVisible",
         {{"bannerAds", flagText(bannerAds)}, {"myBannerAds", flagText(myBannerAds)}});
}

void showComment() {
    send("showComment");
}

void showFullScreen() {
    send("showFullScreen");
}

} // namespace JavaMessages
