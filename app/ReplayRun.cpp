/*
 * Plays recorded battles to a verdict, with or without a window, and runs headless battles that
 * may be recorded. Both playback functions check the replay first, prepare a player before the
 * game runs, finish it afterwards, and then print the verdict, copy it out and turn it into the
 * exit code. The headless one does this through hooks that runHeadless calls; the windowed one
 * wraps the game in its own application.
 */
#include "app/ReplayRun.h"

#include "app/GameApp.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"

#include "engine/engine.h"

#include <algorithm>
#include <ostream>

namespace {

/// The verdict of a replay refused before it is played.
int refuse(const REPLAY& replay, const std::string& reason, std::ostream& out,
           REPLAY_VERDICT* verdictOut) {
    REPLAY_VERDICT verdict = refusedVerdict(reason);
    takeReplayFacts(replay, verdict);
    out << verdictLine(verdict) << '\n';
    // A null `verdictOut` means the caller wants only the printed line and the exit code.
    if (verdictOut)
        *verdictOut = verdict;
    return verdictExitCode(verdict);
}

} // namespace

int playReplayHeadless(const REPLAY& replay, const ScreenshotWriter& screenshot, std::ostream& out,
                       HEADLESS_REPORT* report, const std::string& screenshotFile,
                       REPLAY_VERDICT* verdictOut) {
    std::string problem;
    if (!checkReplay(replay, problem))
        return refuse(replay, problem, out, verdictOut);
    Options options;
    options.bHeadless = true;
    options.strScreenshot = screenshotFile;
    options.nMission = replay.setup.nMission;
    // The replay counts fighters from 0 and the options from 1, so recorded fighter 0 becomes
    // option 1. The mission number is the same in both.
    options.nFighter = replay.setup.nFighter + 1;
    // The playback ends itself at the recorded end; these frames are a bound.
    options.nFrames = uint64_t{replay.nSteps} + 2;
    CReplayPlayer player(replay, nullptr, false, true);
    player.prepare();
    // The hooks hold `player` by reference, so it has to stay alive until runHeadless returns.
    HEADLESS_HOOKS hooks;
    hooks.beforeRun = [&player](eng::Application& app) {
        player.setApplication(&app);
    };
    hooks.afterRun = [&player] {
        player.finish();
    };
    // This normally stops the run. The frame limit lies just beyond it: a replay of 600 steps gets
    // 602 frames.
    hooks.keepRunning = [&player] {
        return !player.isComplete();
    };
    // Only a verified playback replaces the report's figures; for any other verdict they stay as
    // the headless run left them.
    hooks.outcome = [&player](HEADLESS_REPORT& r) {
        const REPLAY_VERDICT v = player.verdict();
        if (v.nKind != VERDICT_VERIFIED)
            return;
        // What the battle came to at the recording's end, and its steps.
        r.nFrames = v.nSteps;
        r.fLevelTime = v.summary.fLevelTime;
        r.nState = v.summary.nState;
        r.nScore = v.summary.nScore;
        r.vDesAir = v.summary.vDesAir;
        r.vDesArmy = v.summary.vDesArmy;
        r.nLives = v.summary.nLives;
    };
    runHeadless(options, screenshot, out, report, hooks);
    const REPLAY_VERDICT verdict = player.verdict();
    out << verdictLine(verdict) << '\n';
    if (verdictOut)
        *verdictOut = verdict;
    return verdictExitCode(verdict);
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
    // Held by reference: the game must outlive this wrapper, as it does in playReplayOn, where it
    // is declared first.
    GameApp& m_game;
};

} // namespace

int playReplayOn(eng::Platform& platform, const REPLAY& replay, std::ostream& out,
                 REPLAY_VERDICT* verdictOut) {
    std::string problem;
    if (!checkReplay(replay, problem))
        return refuse(replay, problem, out, verdictOut);
    GameApp game(GameApp::Launch{replay.setup.nMission, replay.setup.nFighter, false});
    CReplayPlayer player(replay, &game, true, false);
    player.prepare();
    CPlaybackApp app(game);
    platform.run(app);
    // There are no hooks here, so the player is finished by hand once the platform's loop has
    // returned and before its verdict is read.
    player.finish();
    const REPLAY_VERDICT verdict = player.verdict();
    out << verdictLine(verdict) << '\n';
    if (verdictOut)
        *verdictOut = verdict;
    return verdictExitCode(verdict);
}

int runHeadlessRecorded(const Options& options, const ScreenshotWriter& screenshot,
                        std::ostream& out) {
    if (options.strRecord.empty())
        return runHeadless(options, screenshot, out);
    std::string error;
    if (!canWriteReplayFile(options.strRecord, error)) {
        out << "korvanta: " << error << '\n';
        return RECORD_UNWRITABLE;
    }
    // The recorder is not handed to the run: SceneFlow::createBattle looks it up through
    // CReplayRecorder::current(). It must therefore exist before runHeadless starts.
    CReplayRecorder recorder(options.strRecord, std::string());
    recorder.setAutoplay(options.bAutoplay);
    HEADLESS_HOOKS hooks;
    hooks.afterRun = [&recorder] {
        recorder.finish();
    };
    const int code = runHeadless(options, screenshot, out, nullptr, hooks);
    // This result overrides the run's own exit code. An empty outcome text means that no battle
    // was played, so a line is made up for it here.
    if (!recorder.fileWritten()) {
        out << "korvanta: "
            << (recorder.fileOutcome().empty()
                    ? "no battle was played; " + options.strRecord + " was not written"
                    : recorder.fileOutcome())
            << '\n';
        return RECORD_UNWRITABLE;
    }
    return code;
}

bool loadReplay(const std::string& path, REPLAY& replay, std::ostream& err,
                REPLAY_VERDICT* refusal) {
    std::string error;
    if (readReplayFile(path, replay, error))
        return true;
    err << "korvanta: " << error << '\n';
    // The refusal carries the same text as the printed line, so a caller can report it like any
    // other verdict.
    if (refusal)
        *refusal = refusedVerdict(error);
    return false;
}
