#pragma once
// The player's web browser from inside the page: a new tab.

#include <string>

namespace eng::web {

/// Opens `url` (a checked https address) in a new tab, with no way back to
/// this page from the one it opens. False when the page cannot read it as an
/// https address.
bool openInNewTab(const std::string& url);

/// Makes openInNewTab the message bridge's way to the player's browser.
void installTabOpener();

} // namespace eng::web
