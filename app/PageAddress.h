#pragma once
// The page address's options: the command line's, written as a query.

#include "app/Options.h"

#include <string>
#include <vector>

struct PageOptions {
    Options options;
    bool bSpeedMax = false; ///< speed=max: logic only, as fast as possible
    /// watch=URL: the battle at options.strReplay (an address on the page's
    /// own site) is played visibly instead of verified without drawing.
    bool bWatch = false;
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
/// refused. "watch=URL" plays the battle at URL visibly, as the command
/// line's --replay does in a window: URL (percent-encoded) is a path on the
/// page's own site or an address of `origin` ("http://host:port", the page's),
/// nothing else. Keys the page does not know are reported and ignored.
PageOptions parsePageAddress(const std::string& query, const std::string& origin = {});
