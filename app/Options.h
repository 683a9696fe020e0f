#pragma once
// The command line of the korvanta program.

#include <cstdint>
#include <string>
#include <vector>

struct Options {
    bool bHeadless = false; ///< no window, even with a display
    bool bAutoplay = false; ///< the autoplay pilot flies
    int nMission = 1;       ///< mission number, 1 to 8
    int nFighter = 1;       ///< fighter number, 1 to 6 (kind + 1)
    bool bBattle = false;   ///< --mission or --fighter given: no menu, straight into the battle
    bool bSeeded = false;   ///< --seed given; otherwise the wall clock seeds
    /// The seed as 64 bits: a negative one in two's complement (see parseSeed).
    uint64_t nSeed = 0;
    uint64_t nFrames = 0; ///< logic frames to run headless; 0 = the default
    std::string strScreenshot = "korvanta-screenshot.png";
    bool bScreenshotGiven = false; ///< --screenshot given: also for a machine's check
    std::string strAssets;         ///< asset pack directory; empty = the built one
    std::string strRecord;         ///< --record: the battle is written to this file as well
    std::string strReplay;         ///< --replay: the recorded battle to play back
    bool bVerdictJson = false; ///< --verdict-json: the replay's verdict as one JSON line on stdout
    bool bHelp = false;
};

/// Five minutes of game time at 60 frames a second.
constexpr uint64_t DEFAULT_HEADLESS_FRAMES = 5 * 60 * 60;

struct OptionsResult {
    bool bOk = true;
    std::string strError; ///< one line naming the bad argument
    Options options;
};

/// Parses the arguments after the program name. Numbers must be whole and in
/// range; an unknown option or a missing value is an error.
OptionsResult parseOptions(const std::vector<std::string>& args);

/// A seed as the command line and the page address take it: a whole decimal
/// number that fits 64 bits, signed or not (-9223372036854775808 to
/// 18446744073709551615), the whole text and nothing else. A negative one is
/// kept in two's complement, so -1 and 18446744073709551615 are one seed.
bool parseSeed(const std::string& text, uint64_t& out);

/// Seeds the random draws from `options`' seed, or from the wall clock
/// without one. The generator takes a seed's low 32 bits, as srand48 does:
/// seeds 2^32 apart draw alike, in every build.
void seedRandomDraws(const Options& options);

/// The text of --help.
std::string usageText();
