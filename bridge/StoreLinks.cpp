/*
 * Builds a store search address from a host and a publisher name kept in the settings. The host is
 * checked as a whole, since it goes into the address unchanged, while the publisher is
 * percent-encoded. Each falls back to its default separately, and both are read afresh on every
 * call.
 */
#include "bridge/StoreLinks.h"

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
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            // Room for "%", two hex digits and the terminator. The byte must be unsigned: a
            // negative char would print more than two digits. A space becomes %20.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

} // namespace

bool isSafeHost(const std::string& host) {
    if (host.empty() || host.size() > 253)
        return false;
    // True at the start and after each dot, so "a..b", "-a.com" and a trailing dot are refused.
    bool partStart = true;
    for (char c : host) {
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c == '.') {
            if (partStart)
                return false;
            partStart = true;
        } else if (alnum || (c == '-' && !partStart)) {
            partStart = false;
        } else {
            return false;
        }
    }
    return !partStart;
}

std::string publisherSearchURL() {
    const eng::Settings& settings = eng::Director::get().settings();
    std::string host = settings.getString(HOST_KEY, DEFAULT_HOST);
    if (!isSafeHost(host)) {
        eng::log("settings: %s is not a host name; using %s", HOST_KEY, DEFAULT_HOST);
        host = DEFAULT_HOST;
    }
    std::string publisher = settings.getString(PUBLISHER_KEY, DEFAULT_PUBLISHER);
    // The limit counts bytes before encoding, which can triple the length.
    if (publisher.empty() || publisher.size() > MAX_PUBLISHER_LENGTH) {
        eng::log("settings: %s is empty or too long; using %s", PUBLISHER_KEY, DEFAULT_PUBLISHER);
        publisher = DEFAULT_PUBLISHER;
    }
    return "https://" + host + "/search?q=pub:" + percentEncoded(publisher);
}

} // namespace StoreLinks
