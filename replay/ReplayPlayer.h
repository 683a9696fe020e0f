#pragma once
// Plays a recorded battle back: puts the game where the battle found it,
// hands the recorded input to the engine at the recorded steps (shutting the
// live input out), checks each recorded state hash, and checks that the
// battle ends where the recording says it did. The verdict and the battle's
// outcome come from the playback, never from what the file claims.

#include "replay/BattleOutcome.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayVerdict.h"

#include "engine/ref.h"

#include <string>

class GameScene;
namespace eng {
class Application;
class Sprite;
} // namespace eng

class CReplayPlayer {
public:
    /// Plays `replay`, which must outlive the player (its records are read
    /// where they are). `app` gets the recorded background and foreground
    /// calls (may be null). With `bShowTouches` a faint marker shows where
    /// each recorded touch lands; with `bStopAtDifference` the playback ends
    /// at the first hash that differs.
    CReplayPlayer(const REPLAY& replay, eng::Application* app, bool bShowTouches,
                  bool bStopAtDifference);
    ~CReplayPlayer();
    CReplayPlayer(const CReplayPlayer&) = delete;
    CReplayPlayer& operator=(const CReplayPlayer&) = delete;

    /// Sets the options, fighter configuration, clocks and random generator
    /// as the battle found them and starts listening to the frames: the
    /// battle built next (the mission and fighter of the set-up) plays the
    /// recording. Call it just before building that battle.
    void prepare();
    /// The faint marker of the recorded touches: null until the first one.
    const eng::WeakRef<eng::Sprite>& getTouchMarker() const { return m_pMarker; }
    /// The application that gets the recorded background and foreground calls.
    void setApplication(eng::Application* app) { m_pApp = app; }
    /// True once the playback is over: played to its end or gone apart. It
    /// ends the director's run then.
    bool isComplete() const { return m_bComplete; }
    /// Once the run is over: a playback that had not finished went apart.
    void finish();

    const REPLAY& replay() const { return m_replay; }
    /// The first step whose hash differs, or -1.
    int64_t getFirstDifference() const { return m_nFirstDifference; }
    int getHashesMatched() const { return m_nMatched; }
    REPLAY_VERDICT verdict() const;
    /// verdictLine(verdict()).
    std::string verdictText() const;
    int exitCode() const;

private:
    void frameStarted(uint64_t frame);
    /// Plays the records of `step` (hashes are checked against the battle).
    void playStep(uint32_t step);
    void checkHash(const REPLAY_RECORD& record);
    /// An input was delivered: was it the one that left the battle?
    void checkLeaving(uint32_t step);
    /// After the last record of `step`: is the battle where the recording says?
    void checkStepEnd(uint32_t step);
    bool battleBeingLeft() const;
    void complete(bool bLeft);
    void goApart(const std::string& reason);
    void showTouch(const eng::InputEvent& event);

    const REPLAY& m_replay;
    CReplayCursor m_cursor;
    eng::Application* m_pApp;
    bool m_bShowTouches;
    bool m_bStopAtDifference;
    bool m_bLegacy;        ///< format 1: recorded until left
    bool m_bLegacyOnStage; ///< ...and it ended with the battle still on (a hash last)
    bool m_bStarted = false;
    bool m_bComplete = false;
    bool m_bVerified = false;
    std::string m_strApart; ///< how the battle went apart
    uint64_t m_nStartFrame = 0;
    int64_t m_nFirstDifference = -1;
    int m_nMatched = 0;
    int m_nHook = 0;
    bool m_bLeaving = false; ///< format 1: the battle was left, its outcome taken
    BATTLE_SUMMARY m_summary;
    eng::WeakRef<GameScene> m_pBattle;
    eng::WeakRef<eng::Sprite> m_pMarker;
};
