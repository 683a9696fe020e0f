// The check an address passes before the player's browser is sent to it.
// It accepts a deliberately narrow form of the generic URL syntax: the
// browser build cannot link a URL library, and the desktop and the page must
// refuse the same addresses.

#include "engine/bridge.h"

#include <algorithm>
#include <string_view>

namespace eng {

namespace {

constexpr std::string_view kScheme = "https://";
constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;

bool isAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool sameLetters(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

bool isPort(std::string_view port) {
    if (port.empty() || port.size() > 5)
        return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

/// A path, query or fragment: unreserved and sub-delimiter characters, ":",
/// "@", "/" (and "?" after the path), every other byte percent-encoded.
bool isUrlText(std::string_view text, bool questionMark) {
    static constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
        } else if (!isAlnum(c) && allowed.find(c) == std::string_view::npos &&
                   !(questionMark && c == '?')) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength)
        return false;
    size_t start = 0;
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string_view::npos)
            end = host.size();
        const std::string_view label = host.substr(start, end - start);
        if (label.empty() || label.size() > kMaxLabelLength || label.front() == '-' ||
            label.back() == '-')
            return false;
        for (char c : label)
            if (!isAlnum(c) && c != '-')
                return false;
        start = end + 1;
    }
    return true;
}

bool isWebAddress(const std::string& url) {
    if (url.size() > kMaxWebAddressLength || url.size() <= kScheme.size() ||
        !sameLetters(std::string_view(url).substr(0, kScheme.size()), kScheme))
        return false;
    // Spaces, control characters and bytes beyond ASCII have no place in an
    // address: a browser would strip, trim or re-encode them.
    for (char c : url)
        if (c <= ' ' || c > '~')
            return false;
    // The parts in the generic syntax's order: authority up to the first
    // "/", "?" or "#", the path up to "?" or "#", the query up to "#".
    std::string_view rest = std::string_view(url).substr(kScheme.size());
    const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, authorityEnd);
    rest.remove_prefix(authorityEnd);
    const size_t fragmentStart = std::min(rest.find('#'), rest.size());
    const std::string_view fragment =
        fragmentStart < rest.size() ? rest.substr(fragmentStart + 1) : std::string_view();
    const std::string_view beforeFragment = rest.substr(0, fragmentStart);
    const size_t queryStart = std::min(beforeFragment.find('?'), beforeFragment.size());
    const std::string_view path = beforeFragment.substr(0, queryStart);
    const std::string_view query = queryStart < beforeFragment.size()
                                       ? beforeFragment.substr(queryStart + 1)
                                       : std::string_view();

    // No "user@": it makes an address read as a host it does not lead to.
    const size_t colon = authority.rfind(':');
    const std::string_view host = authority.substr(0, colon);
    if (colon != std::string_view::npos && !isPort(authority.substr(colon + 1)))
        return false;
    return isHostName(host) && isUrlText(path, false) && isUrlText(query, true) &&
           isUrlText(fragment, true);
}

} // namespace eng
