#pragma once
// The player's kept battles offered to the scoreboard: the page's script
// (web/board-submit.js) sends the ones it has not sent yet to the board on
// the page's own site, once the player has turned that on on the board's page.

#include <string>

/// Hands the page the battles kept in `folder` ({name, time}: the file's
/// name and when it was kept, in Unix milliseconds), with a way to read each
/// while it is still kept: at start (what could not be sent last time) and
/// after each battle is kept.
void offerKeptBattles(const std::string& folder);
