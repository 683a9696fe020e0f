/*
 * Plays one battle through the normal application on a windowless platform and turns its outcome
 * into a printed report. The frame hook copies the battle's clock and state after each frame and
 * decides when to stop; score, kills and lives are read from the shared game data once the run
 * returns. The caller's hooks and the screenshot get their turn before the director is reset,
 * since that ends the scene.
 */
#include "app/HeadlessRun.h"

#include "app/GameApp.h"
#include "battle/GameScene.h"
#include "engine/headless.h"
#include "replay/BattleOutcome.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include <ostream>
#include <sstream>

int runHeadless(const Options& options, const ScreenshotWriter& screenshot, std::ostream& out,
                HEADLESS_REPORT* reportOut, const HEADLESS_HOOKS& hooks) {
    const uint64_t frames = options.nFrames ? options.nFrames : DEFAULT_HEADLESS_FRAMES;
    eng::HeadlessPlatform platform(frames);
    // Options count fighters from 1 and a launch counts kinds from 0, so fighter 6 becomes kind 5;
    // the mission number stays as given.
    GameApp app(GameApp::Launch{options.nMission, options.nFighter - 1, options.bAutoplay});

    // The run covers one battle: leaving it ends the run.
    GameScene* battle = nullptr;
    HEADLESS_REPORT report;
    platform.setFrameHook([&](uint64_t frame) {
        report.nFrames = frame;
        // This returns before the clock and state are copied, so both stay 0 in the report unless
        // the outcome hook fills them in.
        if (hooks.keepRunning)
            return hooks.keepRunning();
        GameScene* current = findBattle(eng::Director::get().getRunningScene());
        if (current != battle) {
            // The first battle seen is adopted below; a later change, to none or to another, stops
            // the run with the report still holding the last values read.
            if (battle)
                return false; // the mission was left: the run is over
            battle = current;
        }
        if (!battle)
            return true;
        report.fLevelTime = battle->getLevelTime();
        report.nState = battle->getState();
        return !isBattleOver(*battle);
    });
    if (hooks.beforeRun)
        hooks.beforeRun(app);
    const int code = platform.run(app);
    if (hooks.afterRun)
        hooks.afterRun();

    const CGlobalData& global = CGlobalData::getSingleton();
    report.nScore = resultPanelScore();
    for (int kind = 0; kind < 8; ++kind)
        report.vDesAir[static_cast<size_t>(kind)] = global.getDesAirScoreByIndex(kind);
    // Reads the indices 0, 2, 4 and 6, one for each pair of kinds.
    for (int entry = 0; entry < 4; ++entry)
        report.vDesArmy[static_cast<size_t>(entry)] = global.getDesArmyScoreByIndex(entry * 2);
    report.nLives = global.getLife();
    if (hooks.outcome)
        hooks.outcome(report);
    if (screenshot && !options.strScreenshot.empty())
        report.bScreenshot = screenshot(options.strScreenshot);

    out << formatReport(report);
    if (screenshot && !options.strScreenshot.empty())
        out << (report.bScreenshot ? "screenshot: " + options.strScreenshot
                                   : "screenshot: could not write " + options.strScreenshot)
            << '\n';
    else if (!screenshot)
        out << "screenshot: none (this build has no offscreen renderer)\n";
    else
        out << "screenshot: none\n";
    if (reportOut)
        *reportOut = report;
    // Shut-down: the scene goes and every cached texture with it.
    eng::Director::get().reset();
    return code;
}

std::string formatReport(const HEADLESS_REPORT& r) {
    static const char* const STATE_NAMES[] = {
        "not started", "-", "waves", "boss", "approach", "landing", "landed", "result", "finished"};
    std::ostringstream s;
    s << "frames run: " << r.nFrames << '\n';
    s << "battle time: " << r.fLevelTime << " s\n";
    // Guards the lookup in the nine names: a state of 9 or -1 prints as "?" instead of reading
    // outside the array.
    const bool known = r.nState >= 0 && r.nState <= 8;
    s << "mission state: " << r.nState << " (" << (known ? STATE_NAMES[r.nState] : "?") << ")\n";
    s << "score: " << r.nScore << '\n';
    s << "aircraft destroyed by kind:";
    for (int n : r.vDesAir)
        s << ' ' << n;
    s << '\n' << "ground units destroyed by pair of kinds:";
    for (int n : r.vDesArmy)
        s << ' ' << n;
    s << '\n' << "lives left: " << r.nLives << '\n';
    return s.str();
}
