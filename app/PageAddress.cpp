/*
 * Splits a query into keys and values and applies them one after another to a single set of
 * options. Numbered options and autoplay are rewritten as command line arguments and parsed one at
 * a time; speed and the replay names are handled here. A problem is added to a list and the loop
 * goes on, so one bad entry does not cost the others. The replay rule comes last, when all the
 * entries are known.
 */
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

} // namespace

PageOptions parsePageAddress(const std::string& query) {
    PageOptions page;
    // Each numbered option goes through the command line's own checks.
    static const char* const NUMBERED[] = {"mission", "fighter", "seed", "frames"};
    for (const Pair& p : splitQuery(query)) {
        // Stays empty when there is nothing to parse: the entry was handled here, was reported, or
        // is "autoplay=0", which is valid and changes nothing.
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
        } else if (p.key == "replay" || p.key == "record") {
            if (plainFileName(p.value))
                (p.key == "replay" ? page.options.strReplay : page.options.strRecord) = p.value;
            else
                page.vProblems.push_back(p.key + "=" + p.value +
                                         ": give the plain name of a replay file (letters, "
                                         "digits, '-', '_' and '.'), no folder; ignored");
        } else {
            bool known = false;
            for (const char* name : NUMBERED)
                known = known || p.key == name;
            // "mission=3" becomes "--mission" and "3". Only the listed keys get this far, so
            // "assets" or "headless" in an address is reported as unknown.
            if (known)
                args = {"--" + p.key, p.value};
            else
                page.vProblems.push_back(p.key + ": not an option of this page; ignored");
        }
        if (args.empty())
            continue;
        // Each option starts from fresh defaults, so a failure leaves `page.options` untouched.
        OptionsResult one = parseOptions(args);
        if (!one.bOk) {
            page.vProblems.push_back(one.strError);
            continue;
        }
        // Only what this option sets is taken over.
        Options& o = page.options;
        // Copying the whole result would undo earlier entries: in "mission=3&fighter=2" the second
        // result holds mission 1 again.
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
        // Joined with "or", so a later seed does not clear the battle flag that a mission has set.
        o.bBattle = o.bBattle || n.bBattle;
        o.bSeeded = o.bSeeded || n.bSeeded;
    }
    // A replay brings its own battle, as on the command line.
    Options& o = page.options;
    if (!o.strReplay.empty() &&
        (o.bAutoplay || o.bBattle || o.bSeeded || o.nFrames || !o.strRecord.empty())) {
        page.vProblems.push_back("replay=" + o.strReplay +
                                 " plays the recorded battle; its other options are ignored");
        // Copied first because the next line clears the name along with everything else. bSpeedMax
        // lies outside these options and survives, so a replay can still run at full speed.
        const std::string replay = o.strReplay;
        o = Options{};
        o.strReplay = replay;
    }
    return page;
}
