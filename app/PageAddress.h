#pragma once
// The page address's options: the command line's, written as a query.

#include "app/Options.h"

#include <string>
#include <vector>

struct PageOptions {
    Options options;
    bool bSpeedMax = false; ///< speed=max: logic only, as fast as possible
    /// One line per option that was not understood (it is then left out).
    std::vector<std::string> vProblems;
};

/// Reads "?autoplay=1&mission=N&fighter=F&seed=S&frames=K&speed=max", with
/// "record=NAME" (the battle is kept in the page's memory as a replay) or
/// "replay=NAME" (the replay beside the page is played back and verified;
/// nothing else goes with it). Values follow the command line's rules; a bad
/// or unknown one is reported and ignored, the rest still counts. A replay's
/// NAME is a plain file name: anything with a folder in it is refused.
PageOptions parsePageAddress(const std::string& query);
