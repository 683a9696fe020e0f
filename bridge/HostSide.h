#pragma once
// The other end of the game's messages where no app stands around the game
// (the desktop window, the browser page): the game answers them itself. An
// address to open goes to the player's browser, a store link as the store's
// web page; banners, the full-screen page and the rating prompt have nothing
// to show there and stay silent.

#include "engine/bridge.h"

#include <string>

class HostSide : public eng::MessageReceiver {
public:
    void receive(const std::string& json) override;

    /// Makes a HostSide the bridge's receiver when the platform has the
    /// player's browser at hand; elsewhere (headless) the bridge keeps its
    /// receiver.
    static void installWhereBrowserOpens();
};
