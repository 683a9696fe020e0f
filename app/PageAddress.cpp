#include "app/PageAddress.h"

namespace {

struct Pair {
    std::string key, value;
};

std::vector<Pair> splitQuery(const std::string& query) {
    std::vector<Pair> pairs;
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string item = query.substr(start, end - start);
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

} // namespace

PageOptions parsePageAddress(const std::string& query) {
    PageOptions page;
    auto refuse = [&](const std::string& line) {
        if (page.strRefused.empty())
            page.strRefused = line;
    };
    // The address becomes the command line's arguments, which its own parser
    // checks: the same ranges and the same clashes, so one rule for both.
    std::vector<std::string> args;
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
        } else if (p.key == "replay" || p.key == "record") {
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
    OptionsResult parsed = parseOptions(args);
    if (!parsed.bOk)
        refuse(parsed.strError);
    if (page.strRefused.empty())
        page.options = parsed.options;
    return page;
}
