#include "replay/ReplayRun.h"

#include "app/GameApp.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"

#include "engine/engine.h"

#include <algorithm>
#include <ostream>

int playReplayHeadless(const REPLAY& replay, const ScreenshotWriter& screenshot, std::ostream& out,
                       HEADLESS_REPORT* report, const std::string& screenshotFile) {
    Options options;
    options.bHeadless = true;
    options.strScreenshot = screenshotFile;
    options.nMission = replay.setup.nMission;
    options.nFighter = replay.setup.nFighter + 1;
    // As many frames as the recording ran (a run of none still starts the battle).
    options.nFrames = std::max<uint64_t>(replay.nSteps, 1);
    CReplayPlayer player(replay, nullptr, false, true);
    player.prepare();
    runHeadless(options, screenshot, out, report,
                {[&player](eng::Application& app) { player.setApplication(&app); },
                 [&player] {
                     player.finish();
                 }});
    out << player.verdict() << '\n';
    return player.exitCode();
}

namespace {

/// The game as a playback in a window runs it: the recorded trips to the
/// background reach the game, while the viewer's own (another window in
/// front) only hold the playback, which the platform then stops stepping.
class CPlaybackApp : public eng::Application {
public:
    explicit CPlaybackApp(GameApp& game) : m_game(game) {}
    void setSurfaceAttributes(eng::SurfaceAttributes& a) override {
        m_game.setSurfaceAttributes(a);
    }
    bool onLaunched() override { return m_game.onLaunched(); }
    void onEnterBackground() override { eng::Director::get().stopAnimation(); }
    void onEnterForeground() override { eng::Director::get().startAnimation(); }

private:
    GameApp& m_game;
};

} // namespace

int playReplayOn(eng::Platform& platform, const REPLAY& replay, std::ostream& out) {
    GameApp game(GameApp::Launch{replay.setup.nMission, replay.setup.nFighter, false});
    CReplayPlayer player(replay, &game, true, false);
    player.prepare();
    CPlaybackApp app(game);
    platform.run(app);
    player.finish();
    out << player.verdict() << '\n';
    return player.exitCode();
}

int runHeadlessRecorded(const Options& options, const ScreenshotWriter& screenshot,
                        std::ostream& out) {
    if (options.strRecord.empty())
        return runHeadless(options, screenshot, out);
    CReplayRecorder recorder(options.strRecord, std::string());
    recorder.setAutoplay(options.bAutoplay);
    return runHeadless(options, screenshot, out, nullptr, {nullptr, [&recorder] {
                                                               recorder.finish();
                                                           }});
}

bool loadReplay(const std::string& path, REPLAY& replay, std::ostream& err) {
    std::string error;
    if (readReplayFile(path, replay, error))
        return true;
    err << "korvanta: " << error << '\n';
    return false;
}
