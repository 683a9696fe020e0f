/*
 * Decodes each bridge envelope and acts on openURL alone, passing its address through
 * StoreLinks::browserAddress before the bridge opens it in the browser.
 */
#include "bridge/HostSide.h"

#include "bridge/StoreLinks.h"
#include "engine/director.h"
#include "engine/log.h"

#include <memory>

void HostSide::receive(const std::string& json) {
    std::string name;
    eng::MessageParams params;
    if (!eng::Bridge::decode(json, name, params)) {
        eng::log("bridge: a message that is not an envelope was dropped");
        return;
    }
    if (name != "openURL")
        return;
    // The first "url" ends the walk, so one message opens at most one address; other keys are
    // skipped.
    for (const auto& [key, value] : params) {
        if (key == "url") {
            eng::Director::get().bridge().openInBrowser(StoreLinks::browserAddress(value));
            return;
        }
    }
    eng::log("bridge: openURL without a url was dropped");
}

void HostSide::installWhereBrowserOpens() {
    eng::Bridge& bridge = eng::Director::get().bridge();
    if (bridge.hasBrowser())
        bridge.setReceiver(std::make_unique<HostSide>());
}
