#pragma once
// The page address's options: the command line's, written as a query.

#include "app/Options.h"

#include <string>
#include <vector>

struct PageOptions {
    Options options;
    bool bSpeedMax = false; ///< speed=max: logic only, as fast as possible
    /// The one line that refuses the whole address: a bad value, or options
    /// that cannot go together. The page then starts nothing.
    std::string strRefused;
    /// One line per key that is no option of the page (it is left out).
    std::vector<std::string> vProblems;
};

/// Reads "?autoplay=1&mission=N&fighter=F&seed=S&frames=K&speed=max", with
/// "record=NAME" (the battle is kept in the page's memory as a replay) or
/// "replay=NAME" (the replay beside the page is played back and verified;
/// nothing else goes with it). Values follow the command line's rules, read by
/// its own parser: what it refuses the page refuses, with its line. A
/// replay's NAME is a plain file name: anything with a folder in it is
/// refused. Keys the page does not know are reported and ignored.
PageOptions parsePageAddress(const std::string& query);
