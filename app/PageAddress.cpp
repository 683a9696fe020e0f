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

} // namespace

PageOptions parsePageAddress(const std::string& query) {
    PageOptions page;
    // Each numbered option goes through the command line's own checks.
    static const char* const NUMBERED[] = {"mission", "fighter", "seed", "frames"};
    for (const Pair& p : splitQuery(query)) {
        std::vector<std::string> args;
        if (p.key == "autoplay") {
            if (p.value == "1" || p.value.empty())
                args = {"--autoplay"};
            else if (p.value != "0")
                page.vProblems.push_back("autoplay=" + p.value + ": give 1 or 0");
        } else if (p.key == "speed") {
            if (p.value == "max")
                page.bSpeedMax = true;
            else
                page.vProblems.push_back("speed=" + p.value + ": only speed=max is known");
        } else {
            bool known = false;
            for (const char* name : NUMBERED)
                known = known || p.key == name;
            if (known)
                args = {"--" + p.key, p.value};
            else
                page.vProblems.push_back(p.key + ": not an option of this page; ignored");
        }
        if (args.empty())
            continue;
        OptionsResult one = parseOptions(args);
        if (!one.bOk) {
            page.vProblems.push_back(one.strError);
            continue;
        }
        // Only what this option sets is taken over.
        Options& o = page.options;
        const Options& n = one.options;
        if (p.key == "autoplay")
            o.bAutoplay = true;
        else if (p.key == "mission")
            o.nMission = n.nMission;
        else if (p.key == "fighter")
            o.nFighter = n.nFighter;
        else if (p.key == "seed")
            o.nSeed = n.nSeed;
        else if (p.key == "frames")
            o.nFrames = n.nFrames;
        o.bBattle = o.bBattle || n.bBattle;
        o.bSeeded = o.bSeeded || n.bSeeded;
    }
    return page;
}
