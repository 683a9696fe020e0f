// Draws the main menu with the desktop renderer offscreen, as it stands after
// a number of frames, for the browser test to hold the page's picture against.
//   web_menu_reference OUT.png FRAMES SEED

#include "app/GameApp.h"
#include "common/Random.h"
#include "engine/desktop.h"
#include "engine/headless.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: web_menu_reference OUT.png FRAMES SEED\n");
        return 2;
    }
    const long frames = std::strtol(argv[2], nullptr, 10);
    if (frames <= 0) {
        std::fprintf(stderr, "web_menu_reference: FRAMES must be a positive number\n");
        return 2;
    }
    eng::FileUtils::get().setResourceRoot(KORVANTA_ASSET_DIR);
    CommonUtil::setRandomSeed(std::strtol(argv[3], nullptr, 10));
    eng::HeadlessPlatform platform(static_cast<uint64_t>(frames));
    GameApp menu;
    platform.run(menu);
    eng::OffscreenFrame frame(static_cast<int>(GameApp::DESIGN_WIDTH),
                              static_cast<int>(GameApp::DESIGN_HEIGHT));
    frame.drawDirectorFrame();
    const bool saved = frame.isValid() && frame.savePng(argv[1]);
    eng::Director::get().reset();
    return saved ? 0 : 1;
}
