#include "app/GameApp.h"

#include "app/SceneFlow.h"
#include "state/GlobalData.h"

namespace {

// The key of the encrypted texture files. Our asset pack is stored in the
// clear, so any four words serve; these are the pack's own.
constexpr uint32_t TEXTURE_KEY[4] = {0x4b4f5256, 0x414e5441, 0x00010000, 0x00000001};

} // namespace

GameApp::~GameApp() {
    eng::Director::get().audio().shutdown();
}

void GameApp::setSurfaceAttributes(eng::SurfaceAttributes& attributes) {
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
}

bool GameApp::onLaunched() {
    eng::Director& director = eng::Director::get();
    eng::Platform* platform = eng::Platform::current();
    if (platform && !platform->hasView())
        platform->createView("Korvanta", eng::Rect(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT), 1.0f);
    director.setDesignResolution({DESIGN_WIDTH, DESIGN_HEIGHT}, eng::ResolutionPolicy::ShowAll);
    director.setAnimationInterval(FRAME_INTERVAL);
    eng::TextureCache::get().setTextureKey(TEXTURE_KEY);

    // Until the menus choose them, the launch names the fighter and the mission.
    CGlobalData& global = CGlobalData::getSingleton();
    global.setSelectedPlayerID(static_cast<unsigned>(m_launch.nFighter));
    global.setLevelID(static_cast<unsigned>(m_launch.nMission - 1));

    director.runWithScene(SceneFlow::createFirstScene());
    return true;
}

void GameApp::onEnterBackground() {
    eng::Director& director = eng::Director::get();
    director.stopAnimation();
    director.audio().pauseMusic();
}

void GameApp::onEnterForeground() {
    eng::Director& director = eng::Director::get();
    director.startAnimation();
    director.audio().resumeMusic();
}
