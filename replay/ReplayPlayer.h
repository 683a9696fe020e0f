#pragma once
// Plays a recorded battle back: puts the game where the battle found it,
// hands the recorded input to the engine at the recorded steps (shutting the
// live input out), and checks each recorded state hash.

#include "replay/ReplayFile.h"

#include "engine/ref.h"

#include <string>

class GameScene;
namespace eng {
class Application;
class Sprite;
} // namespace eng

class CReplayPlayer {
public:
    /// `app` gets the recorded background and foreground calls (may be
    /// null). With `bShowTouches` a faint marker shows where each recorded
    /// touch lands; with `bStopAtDifference` the playback ends at the first
    /// hash that differs.
    CReplayPlayer(REPLAY replay, eng::Application* app, bool bShowTouches, bool bStopAtDifference);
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
    /// Checks what was recorded for the last step, once the run is over.
    void finish();

    const REPLAY& replay() const { return m_replay; }
    /// The first step whose hash differs, or -1.
    int64_t getFirstDifference() const { return m_nFirstDifference; }
    int getHashesMatched() const { return m_nMatched; }
    /// One line: what was verified, or where the playback went apart.
    std::string verdict() const;
    /// 0 when every hash matched and the recording was played to its end.
    int exitCode() const;

private:
    void frameStarted(uint64_t frame);
    /// Plays the records of `step` (hashes are checked against the battle).
    void playStep(uint32_t step);
    void showTouch(const eng::InputEvent& event);

    REPLAY m_replay;
    eng::Application* m_pApp;
    bool m_bShowTouches;
    bool m_bStopAtDifference;
    size_t m_nNext = 0; ///< the next record to play
    bool m_bStarted = false;
    bool m_bComplete = false; ///< played to the end (or the battle was left)
    uint64_t m_nStartFrame = 0;
    int64_t m_nFirstDifference = -1;
    int m_nMatched = 0;
    int m_nHook = 0;
    eng::WeakRef<GameScene> m_pBattle;
    eng::WeakRef<eng::Sprite> m_pMarker;
};
