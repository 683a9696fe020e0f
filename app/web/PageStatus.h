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
