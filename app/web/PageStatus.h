#pragma once
// What the page can ask the running game (its tests and the measuring
// script): Module.korvantaStatus() returns the screen shown, the logic
// frames run, the battle's clock and the fighter's position, two of the
// options, and the cost of the last pass of the main loop.

namespace eng {
class WebPlatform;
}

/// Makes Module.korvantaStatus() answer for `platform`, which lives as long as the page.
void publishPageStatus(const eng::WebPlatform& platform);

#include <string>

/// A malloc'd copy of `text` for the page's script, which frees it.
char* textForPage(const std::string& text);

/// Prints `text` on the browser's console, one line per line (the page's
/// reports: the headless one and a replay's verdict).
void printConsoleLines(const std::string& text);

/// Shows `text` on the page in place of the game, under `title`, and prints
/// it on the console as printConsoleLines does: what the console says, the
/// player sees.
void showPageReport(const std::string& title, const std::string& text);

/// Says on the loading screen what the page is doing meanwhile.
void showPageBusy(const std::string& what);

/// Makes Module.korvantaReplay hold a verified replay's outcome: {name,
/// code, verdict, playMs}, code as the command line's exit code (0
/// verified, 1 the battle went otherwise, 2 unreadable), verdict its last
/// line printed and playMs the milliseconds reading and playing it took.
void publishReplayOutcome(const std::string& name, int code, const std::string& verdict,
                          double playMs);
