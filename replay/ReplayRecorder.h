#pragma once
// Records the battles of this run: their set-up, every input they receive
// (at the engine's input dispatch, so button taps come as the touches they
// are) stamped with its step, the app going to the background and back, and
// a state hash every HASH_INTERVAL steps. A recording ends where its battle
// does: once it is over (won and booked, or the failure panel), when the
// player leaves it, or when the program ends during it; a state hash is
// taken there too. It is written then.

#include "replay/ReplayFile.h"

#include "engine/input.h"
#include "engine/ref.h"

#include <functional>
#include <string>

class GameScene;
namespace eng {
class Scene;
} // namespace eng

class CReplayRecorder {
public:
    /// The first battle goes to `file` (empty: none); the player's battles
    /// go into `keepDirectory` (empty: none), where only the newest
    /// KEEP_COUNT replays stay. The recorder becomes current() until it is
    /// destroyed.
    CReplayRecorder(std::string file, std::string keepDirectory);
    /// Writes a battle still being recorded.
    ~CReplayRecorder();
    CReplayRecorder(const CReplayRecorder&) = delete;
    CReplayRecorder& operator=(const CReplayRecorder&) = delete;

    /// The recorder of this run, or null when nothing is recorded.
    static CReplayRecorder* current();

    static constexpr int KEEP_COUNT = 20;
    /// Where the game keeps the player's battles: "replays/" in the data directory.
    static std::string defaultKeepDirectory();

    /// Called after each battle is written (a browser copies its files to
    /// lasting storage then).
    void setWrittenHook(std::function<void()> hook) { m_writtenHook = std::move(hook); }

    /// Marks the next battle as flown by the autoplay pilot (for the reader);
    /// it is not kept, and the battles after it are the player's.
    void setAutoplay(bool autoplay) { m_bAutoplay = autoplay; }

    /// A battle is about to be built: takes its set-up before it draws any
    /// random number.
    void battleBuilding();
    /// It was built as `scene`; it is recorded from the next frame on.
    void battleBuilt(eng::Scene* scene);
    void enteredBackground();
    void enteredForeground();
    /// Ends the recording of the battle being recorded, if any, and writes
    /// it; the next battle starts afresh.
    void finish();

    /// The last battle written (tests).
    const REPLAY& lastReplay() const { return m_last; }
    /// What happened to the file the run was asked to write: empty while
    /// none was written, else "written" or the one line of the failure.
    const std::string& fileOutcome() const { return m_strFileOutcome; }
    bool fileWritten() const { return m_strFileOutcome == FILE_WRITTEN; }
    static constexpr const char* FILE_WRITTEN = "written";

private:
    enum STATE { STATE_IDLE, STATE_BUILDING, STATE_RECORDING };
    void frameStarted(uint64_t frame);
    bool observe(const eng::InputEvent& event);
    /// True while the recorded battle is the running scene.
    bool battleOnStage() const;
    /// ...and the scene after it is already named: it is being left.
    bool battleBeingLeft() const;
    uint32_t stepNow() const;
    /// Records the input held back to see whether it left the battle; ends
    /// the recording when it did. False once the recording has ended.
    bool settleHeldInput();
    /// False, with the recording ended, once it holds what a file may.
    bool makeRoom();
    void push(const REPLAY_RECORD& record);
    void pushHash(uint32_t step, uint32_t hash);
    /// Ends the recording at `step` as `end`, with the battle's hash there.
    void end(REPLAY_END how);
    void write();

    std::string m_strFile;
    std::string m_strKeepDirectory;
    std::string m_strFileOutcome;
    bool m_bAutoplay = false;
    std::function<void()> m_writtenHook;
    STATE m_nState = STATE_IDLE;
    REPLAY m_replay;
    REPLAY m_last;
    eng::WeakRef<GameScene> m_pBattle;
    bool m_bSeenOnStage = false; ///< the battle has been the running scene
    uint64_t m_nStartFrame = 0;  ///< the director's frame count at the battle's first frame
    uint64_t m_nLastFrame = 0;
    int m_nHook = 0;
    /// An input that may leave the battle (a key, a touch that may press a
    /// button), and the battle's hash just before it: recorded once the
    /// next thing happens shows whether it left.
    bool m_bHeld = false;
    REPLAY_RECORD m_held;
    uint32_t m_nHashBeforeHeld = 0;
    uint32_t m_nLastHashStep = UINT32_MAX;
};
