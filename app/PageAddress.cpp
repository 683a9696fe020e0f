#include "app/PageAddress.h"

namespace {

struct Pair {
    std::string key, value;
};

// Keeps the pairs in order, duplicates included, and takes the text as written, without decoding
// escapes such as "%20".
std::vector<Pair> splitQuery(const std::string& query) {
    std::vector<Pair> pairs;
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string item = query.substr(start, end - start);
        // Only the first '=' divides: "a=b=c" gives key "a" and value "b=c". An item without one
        // becomes a key with an empty value, and the empty item in "a&&b" is dropped.
        const size_t equals = item.find('=');
        if (!item.empty())
            pairs.push_back({item.substr(0, equals),
                             equals == std::string::npos ? "" : item.substr(equals + 1)});
        start = end + 1;
    }
    return pairs;
}

/// A replay named in the address is a file beside the page (or in its own
/// memory): a plain name, never a path.
bool plainFileName(const std::string& name) {
    constexpr size_t MAX_NAME = 64;
    // The empty test must come first, as `name[0]` is read after it. Separators such as '/', '\\'
    // and ':' fail the character list below.
    if (name.empty() || name.size() > MAX_NAME || name[0] == '.' ||
        name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

/// `text` with its %XX escapes decoded; false when one is malformed.
bool decodePercent(const std::string& text, std::string& out) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const int high = i + 2 < text.size() ? hex(text[i + 1]) : -1;
        const int low = high >= 0 ? hex(text[i + 2]) : -1;
        if (low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

/// A battle to watch comes from the page's own site: a path there, or an
/// address of its origin. Whatever a browser could take for another host is
/// refused: a scheme, a leading "//", a backslash (read as a slash), and
/// blanks and control characters (dropped from addresses).
bool onThisSite(const std::string& url, const std::string& origin) {
    constexpr size_t MAX_ADDRESS = 2048;
    if (url.empty() || url.size() > MAX_ADDRESS)
        return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '\\')
            return false;
    }
    if (!origin.empty() && url.compare(0, origin.size(), origin) == 0)
        return url.size() == origin.size() || url[origin.size()] == '/';
    if (url.compare(0, 2, "//") == 0)
        return false;
    const size_t colon = url.find(':');
    return colon == std::string::npos || colon > url.find_first_of("/?#");
}

} // namespace

PageOptions parsePageAddress(const std::string& query, const std::string& origin) {
    PageOptions page;
    auto refuse = [&](const std::string& line) {
        if (page.strRefused.empty())
            page.strRefused = line;
    };
    // The address becomes the command line's arguments, which its own parser
    // checks: the same ranges and the same clashes, so one rule for both.
    std::vector<std::string> args;
    bool bVerify = false; // replay=NAME given
    static const char* const NUMBERED[] = {"mission", "fighter", "seed", "frames"};
    for (const Pair& p : splitQuery(query)) {
        bool numbered = false;
        for (const char* name : NUMBERED)
            numbered = numbered || p.key == name;
        if (numbered) {
            args.insert(args.end(), {"--" + p.key, p.value});
        } else if (p.key == "autoplay") {
            if (p.value == "1" || p.value.empty())
                args.push_back("--autoplay");
            else if (p.value != "0")
                refuse("bad value for autoplay: " + p.value + " (give 1 or 0)");
        } else if (p.key == "speed") {
            if (p.value == "max")
                page.bSpeedMax = true;
            else
                refuse("bad value for speed: " + p.value + " (only speed=max is known)");
        } else if (p.key == "watch") {
            std::string url;
            if (decodePercent(p.value, url) && onThisSite(url, origin)) {
                args.insert(args.end(), {"--replay", url});
                page.bWatch = true;
            } else
                refuse("watch=" + p.value +
                       ": give the address of a battle on this site (such as "
                       "/api/battles/1/replay), nothing from elsewhere");
        } else if (p.key == "replay" || p.key == "record") {
            bVerify = bVerify || p.key == "replay";
            if (plainFileName(p.value))
                args.insert(args.end(), {"--" + p.key, p.value});
            else
                refuse(p.key + "=" + p.value +
                       ": give the plain name of a replay file (letters, digits, '-', '_' and "
                       "'.'), no folder");
        } else {
            // Whatever else a link carries is not the game's business.
            page.vProblems.push_back(p.key + ": not an option of this page; ignored");
        }
    }
    // One battle is either watched or verified, and a watched one runs at its own pace.
    if (page.bWatch && bVerify)
        refuse("watch= plays a battle to see and replay= verifies one: give one of them");
    if (page.bWatch && page.bSpeedMax)
        refuse("speed=max cannot go with watch=: a watched battle runs at its own pace");
    OptionsResult parsed = parseOptions(args);
    if (!parsed.bOk)
        refuse(parsed.strError);
    if (page.strRefused.empty())
        page.options = parsed.options;
    else
        page.bWatch = false;
    return page;
}
