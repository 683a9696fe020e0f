#include "app/GameApp.h"

#include "app/SceneFlow.h"
#include "battle/AutoPilot.h"
#include "battle/GameScene.h"
#include "bridge/HostSide.h"
#include "replay/ReplayRecorder.h"
#include "state/GlobalData.h"

#include <memory>
#include <string>

namespace {

// The key of the encrypted texture files. Our asset pack is stored in the
// clear, so any four words serve; these are the pack's own.
constexpr uint32_t TEXTURE_KEY[4] = {0x4b4f5256, 0x414e5441, 0x00010000, 0x00000001};

/// Puts the autoplay pilot in the cockpit of the battle in `scene`. It acts
/// at the start of each frame, as a player's finger does between frames, so
/// it sees the outcome of the last one and a recording of its touches plays
/// back the same; like the battle it rests while the game is paused. Left for
/// the main menu, the demo hands the game to the player's store at
/// `playerStore`, so what is played from there on is the player's own.
void flyByItself(eng::Scene* scene, const std::string& playerStore) {
    for (eng::Node* child : scene->getChildren()) {
        if (auto* battle = dynamic_cast<GameScene*>(child)) {
            battle->setDemoFlight(true);
            if (!playerStore.empty())
                battle->setDemoLeftHook([playerStore] {
                    eng::Director::get().setSettings(std::make_unique<eng::Settings>(playerStore));
                    CGlobalData::getSingleton().reloadFromStore();
                });
            auto pilot = std::make_shared<CAutoPilot>(battle);
            eng::Director::get().addFrameStartHook([pilot](uint64_t) {
                if (!eng::Director::get().isPaused())
                    pilot->update();
            });
            return;
        }
    }
}

/// The battle layer of the running scene, or null on the menus.
GameScene* runningBattle() {
    eng::Scene* scene = eng::Director::get().getRunningScene();
    if (!scene)
        return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* battle = dynamic_cast<GameScene*>(child))
            return battle;
    }
    return nullptr;
}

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
    // On the desktop and in the page no app takes the game's messages.
    HostSide::installWhereBrowserOpens();

    if (!m_bStraightToBattle) {
        director.runWithScene(SceneFlow::createFirstScene());
        return true;
    }
    CGlobalData& global = CGlobalData::getSingleton();
    global.setSelectedPlayerID(static_cast<unsigned>(m_launch.nFighter));
    global.setCurLevelID(static_cast<unsigned>(m_launch.nMission - 1));
    eng::Scene* battle = SceneFlow::createBattle();
    if (m_launch.bAutoplay)
        flyByItself(battle, m_launch.strPlayerStore);
    director.runWithScene(battle);
    return true;
}

void GameApp::onEnterBackground() {
    if (CReplayRecorder* recorder = CReplayRecorder::current())
        recorder->enteredBackground();
    eng::Director& director = eng::Director::get();
    // The player comes back to a paused battle and chooses when to go on,
    // instead of being dropped into the fire.
    if (GameScene* battle = runningBattle())
        battle->pauseForFocusLoss();
    director.stopAnimation();
    m_bMusicWasPlaying = director.audio().isMusicPlaying();
    director.audio().pauseMusic();
}

void GameApp::onEnterForeground() {
    if (CReplayRecorder* recorder = CReplayRecorder::current())
        recorder->enteredForeground();
    eng::Director& director = eng::Director::get();
    director.startAnimation();
    // Music the pause panel had stopped stays quiet until the player continues.
    if (m_bMusicWasPlaying)
        director.audio().resumeMusic();
}
