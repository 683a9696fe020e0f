#pragma once
// The player's web browser on the desktop.

#include <string>

namespace eng::sdl {

/// Hands `url` to the desktop's own way of opening addresses (SDL_OpenURL:
/// xdg-open on Linux) and returns without waiting for the browser. False,
/// with one log line, when that could not be started.
bool openInBrowser(const std::string& url);

} // namespace eng::sdl
