/*
 * Builds the store's web addresses from two settings and maps the game's own link forms onto them.
 * Both page builders start from webBase, which reads the host anew on each call, so a changed
 * setting shows in the next address. browserAddress picks the page by comparing text.
 */
#include "bridge/StoreLinks.h"

#include "bridge/JavaMessages.h"
#include "bridge/RecommendList.h"
#include "engine/bridge.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/settings.h"

#include <cstdio>

namespace StoreLinks {

namespace {

// Longest publisher name taken from the settings; a longer one is not a name.
constexpr size_t MAX_PUBLISHER_LENGTH = 100;

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// Every byte outside the unreserved set as %XX, so a name cannot add
// parameters or leave the query.
std::string percentEncoded(const std::string& text) {
    std::string out;
    // Unsigned bytes keep values above 127 from turning negative, so each gives exactly two hex
    // digits; a space becomes "%20".
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            // Holds "%", two digits and the closing null.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

} // namespace

std::string webBase() {
    std::string host = eng::Director::get().settings().getString(WEB_HOST_KEY, DEFAULT_WEB_HOST);
    if (!eng::isHostName(host)) {
        eng::log("settings: %s is not a host name; using %s", WEB_HOST_KEY, DEFAULT_WEB_HOST);
        host = DEFAULT_WEB_HOST;
    }
    return "https://" + host;
}

std::string appPageURL(const std::string& packageId) {
    return webBase() + "/details?id=" + packageId;
}

std::string publisherSearchURL() {
    const eng::Settings& settings = eng::Director::get().settings();
    std::string publisher = settings.getString(PUBLISHER_KEY, DEFAULT_PUBLISHER);
    // The limit counts bytes before encoding, which can triple the length: 100 bytes give at most
    // 300 characters.
    if (publisher.empty() || publisher.size() > MAX_PUBLISHER_LENGTH) {
        eng::log("settings: %s is empty or too long; using %s", PUBLISHER_KEY, DEFAULT_PUBLISHER);
        publisher = DEFAULT_PUBLISHER;
    }
    return webBase() + "/search?q=pub:" + percentEncoded(publisher);
}

std::string browserAddress(const std::string& url) {
    if (url == JavaMessages::COMMENT_URL)
        return appPageURL(GAME_PACKAGE);
    const std::string prefix = JavaMessages::MARKET_DETAILS;
    if (url.starts_with(prefix)) {
        const std::string packageId = url.substr(prefix.size());
        // An id that fails the check never reaches appPageURL, which adds it unescaped; the link
        // then falls through and is returned unchanged.
        if (RecommendList::isSafePackageId(packageId))
            return appPageURL(packageId);
    }
    return url;
}

} // namespace StoreLinks
