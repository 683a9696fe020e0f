#pragma once
// Watching a battle from the scoreboard: /play/?watch=URL fetches the replay
// at URL and plays it on the canvas at the recorded pace, the recorded
// touches marked; the page's watch controls (web/board-page.js) make it go
// twice or four times as fast, and leave.

#include <string>

/// The battle address the page's query names with watch=, decoded; empty
/// when there is none or it is no web address of ours to fetch.
std::string watchedBattle(const std::string& query);

/// Fetches the battle at `url` and plays it; returns at once (the browser
/// runs the frames). Never touches the player's saved progress.
void watchBattle(const std::string& url);
