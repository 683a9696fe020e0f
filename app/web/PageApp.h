#pragma once
// The game in the page. A hidden tab may be closed without ever coming back,
// so going to the background also writes the options to the settings store
// (on the options page they are kept only on leaving it, by Back).

#include "app/GameApp.h"

class PageApp : public GameApp {
public:
    using GameApp::GameApp;
    void onEnterBackground() override;
};
