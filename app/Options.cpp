/*
 * Turns the program's arguments into an Options value and seeds the random draws from one. The
 * parser walks the arguments once, storing flags and checked values, and stops at the first bad
 * one with a message. Rules between options are tested after the walk, so the order in which they
 * were typed does not matter. Mission, fighter, frame count and seed share one strict number
 * reader.
 */
#include "app/Options.h"

#include "common/CommonUtil.h"
#include "common/Random.h"

#include <charconv>
#include <limits>

namespace {

/// A whole number in [low, high], the whole text and nothing else.
template <class T> bool parseNumber(const std::string& text, T low, T high, T& out) {
    // from_chars accepts neither leading blanks nor a plus sign and stops at the first foreign
    // character, hence the test of ptr: "8x" reads as 8 but is refused. Empty text and a number
    // too large for T come back as an error code. `out` changes only on success.
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

bool parseSeed(const std::string& text, uint64_t& out) {
    if (!text.empty() && text[0] == '-') {
        // The unsigned read below takes no minus sign, so negative text is read as signed first:
        // "-1" becomes 18446744073709551615, and "-0" passes as 0.
        int64_t value = 0;
        if (!parseNumber(text, std::numeric_limits<int64_t>::min(), int64_t{0}, value))
            return false;
        out = static_cast<uint64_t>(value);
        return true;
    }
    return parseNumber(text, uint64_t{0}, std::numeric_limits<uint64_t>::max(), out);
}

void seedRandomDraws(const Options& options) {
    // Cutting to 32 signed bits before widening gives the same value whether long has 32 or 64
    // bits: 4294967295 and -1 both seed with -1, and 4294967301 seeds with 5.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(options.nSeed));
    CommonUtil::setRandomSeed(options.bSeeded ? static_cast<long>(low)
                                              : static_cast<long>(CommonUtil::getCurrentTime()));
}

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    // Hands back a copy of the result, whose options keep whatever was stored before the error;
    // bOk has to be looked at first.
    auto fail = [&](const std::string& message) {
        result.bOk = false;
        result.strError = message;
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") {
            o.bHeadless = true;
            continue;
        }
        if (arg == "--autoplay") {
            o.bAutoplay = true;
            continue;
        }
        if (arg == "--verdict-json") {
            o.bVerdictJson = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // The walk goes on after this flag, so a bad argument behind it still makes the result
            // an error.
            o.bHelp = true;
            continue;
        }
        // Each name here needs its own branch below, except --assets, which the final else takes:
        // a name added only here would overwrite the asset directory.
        const bool takesValue = arg == "--mission" || arg == "--fighter" || arg == "--seed" ||
                                arg == "--frames" || arg == "--screenshot" || arg == "--assets" ||
                                arg == "--record" || arg == "--replay";
        if (!takesValue)
            return fail("unknown option: " + arg);
        if (i + 1 >= args.size())
            return fail(arg + " needs a value");
        // The next argument is taken as it stands, even when it looks like an option: "--record
        // --autoplay" records to a file named "--autoplay". Advancing i keeps it from being parsed
        // again.
        const std::string& value = args[++i];
        bool ok = true;
        if (arg == "--mission") {
            ok = parseNumber(value, 1, 8, o.nMission);
            o.bBattle = true;
        } else if (arg == "--fighter") {
            ok = parseNumber(value, 1, 6, o.nFighter);
            o.bBattle = true;
        } else if (arg == "--seed") {
            ok = parseSeed(value, o.nSeed);
            o.bSeeded = ok;
        } else if (arg == "--frames")
            ok = parseNumber<uint64_t>(value, 1, std::numeric_limits<uint64_t>::max(), o.nFrames);
        else if (arg == "--screenshot") {
            ok = !value.empty();
            o.strScreenshot = value;
            o.bScreenshotGiven = true;
        } else if (arg == "--record") {
            ok = !value.empty();
            o.strRecord = value;
        } else if (arg == "--replay") {
            ok = !value.empty();
            o.strReplay = value;
        } else {
            ok = !value.empty();
            o.strAssets = value;
        }
        if (!ok)
            return fail("bad value for " + arg + ": " + value);
    }
    if (o.bVerdictJson && o.strReplay.empty())
        return fail("--verdict-json tells a replay's verdict; it goes with --replay");
    // A replay brings its own battle.
    if (!o.strReplay.empty()) {
        // Only the first clash in this order is named: with both --seed and --autoplay given, the
        // message speaks of --seed. A frame count above 0 proves that --frames was given, because
        // the parser refuses 0.
        const char* clash = o.bBattle              ? "--mission and --fighter"
                            : o.bSeeded            ? "--seed"
                            : o.bAutoplay          ? "--autoplay"
                            : o.nFrames            ? "--frames"
                            : !o.strRecord.empty() ? "--record"
                                                   : nullptr;
        if (clash)
            return fail(std::string("--replay plays the recorded battle; ") + clash +
                        " cannot go with it");
    }
    return result;
}

// The defaults are written out by hand: 18000 frames and the screenshot's name have to follow
// DEFAULT_HEADLESS_FRAMES and the initial values in Options.
std::string usageText() {
    return "usage: korvanta [--headless] [--autoplay] [--mission N] [--fighter N] [--seed S]\n"
           "                [--frames N] [--screenshot FILE] [--assets DIR] [--record FILE]\n"
           "       korvanta [--headless] [--verdict-json] --replay FILE\n"
           "  With a window the game opens on the main menu; --autoplay, --mission or\n"
           "  --fighter start the battle at once.\n"
           "  --headless         run without a window (the default when there is no display)\n"
           "  --autoplay         let the autoplay pilot fly (the default without a display)\n"
           "  --mission N        mission 1 to 8 (default 1)\n"
           "  --fighter N        fighter 1 to 6 (default 1)\n"
           "  --seed S           seed of the random draws, a whole number of 64 bits,\n"
           "                     signed or not (default: the clock)\n"
           "  --frames N         headless: stop after N frames (default 18000, 5 minutes)\n"
           "  --screenshot FILE  headless: the picture of the last frame\n"
           "                     (default korvanta-screenshot.png)\n"
           "  --assets DIR       the asset pack (default: the one built with the program)\n"
           "  --record FILE      write the first battle to FILE as a replay as well\n"
           "                     (exit 4, with one line, when it cannot be written)\n"
           "  --replay FILE      play the recorded battle back (in the window, or with\n"
           "                     --headless as fast as it goes) and check that it plays\n"
           "                     the same: exit 0 verified (played to its last step,\n"
           "                     every state hash matching), 1 the battle went apart,\n"
           "                     2 the file is damaged or cannot be verified, each\n"
           "                     with one line saying so\n"
           "  --verdict-json     with --replay: print only the verdict on stdout, as one\n"
           "                     line of JSON: verdict (verified, diverged or refused),\n"
           "                     reason, and as the playback found them score, mission,\n"
           "                     fighter, difficulty, result (won, lost, left or\n"
           "                     unfinished), autoplay, steps, hashes and gameVersion\n"
           "                     (null where not known); the report goes to stderr\n";
}
