/*
 * Feeds a recording back into the running game, frame by frame, and compares the battle's state
 * with the recorded hashes. prepare() loads the set-up into the global state, blocks live input
 * and hooks the start of each frame. The hook waits for the battle to appear on stage, counts
 * steps from that frame and hands out the records due. finish() covers the last step if the run
 * stopped right there, so call it before reading verdict() and exitCode(), which judge from the
 * counters gathered on the way.
 */
#include "replay/ReplayPlayer.h"

#include "battle/GameScene.h"
#include "common/Random.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include "engine/engine.h"

namespace {

/// Above the battle's own layers, and barely there.
constexpr int MARKER_Z = 1000;
constexpr uint8_t MARKER_OPACITY = 90;
constexpr const char* MARKER_FRAME = "Bullet_10.png";
constexpr float MARKER_SCALE = 1.5f;

} // namespace

CReplayPlayer::CReplayPlayer(REPLAY replay, eng::Application* app, bool bShowTouches,
                             bool bStopAtDifference)
    : m_replay(std::move(replay)), m_pApp(app), m_bShowTouches(bShowTouches),
      m_bStopAtDifference(bStopAtDifference) {}

// The frame hook holds `this`, so it has to go before the object does. Without a prepare() the
// hook is 0, and an observer set by someone else stays in place.
CReplayPlayer::~CReplayPlayer() {
    if (m_nHook) {
        eng::Director::get().removeFrameStartHook(m_nHook);
        eng::InputDispatcher::get().setObserver(nullptr);
    }
}

void CReplayPlayer::prepare() {
    const REPLAY_SETUP& s = m_replay.setup;
    CGlobalData& global = CGlobalData::getSingleton();
    global.setSelectedPlayerID(static_cast<unsigned>(s.nFighter));
    // Missions count from 1 and level IDs from 0: mission 3 selects level 2.
    global.setCurLevelID(static_cast<unsigned>(s.nMission - 1));
    global.setPlayerPoint(s.nPlayerPoint);
    global.setPlayerSpeed(s.nPlayerSpeed);
    global.setPlayerArmor(s.nPlayerArmor);
    global.setPlayerAttack(s.nPlayerAttack);
    global.setPlayerBouns(s.nPlayerBouns);
    global.setDifficultyVolume(s.fDifficulty);
    global.setTouchControl(s.bTouchControl);
    global.setGravityControl(s.bGravityControl);
    global.setRunControl(s.bRunControl);
    global.setDoubleControl(s.bDoubleControl);
    global.setGameTime(s.fGameTime, s.fDropTime);
    global.setEndlessNum(s.nEndlessNum);
    global.setEndlessBossID(s.nEndlessBossID);
    CommonUtil::setRandomState(s.nRandomAtBuild);
    eng::Director& director = eng::Director::get();
    director.setInputKind(s.bDesktopInput ? eng::InputKind::Desktop : eng::InputKind::Touch);

    // A repeated prepare() replaces its earlier hook; with two of them each frame would be handled
    // twice.
    if (m_nHook)
        director.removeFrameStartHook(m_nHook);
    m_nHook = director.addFrameStartHook([this](uint64_t frame) { frameStarted(frame); });
    // Only the recording steers; a mouse moved meanwhile changes nothing.
    eng::InputDispatcher::get().setObserver([](const eng::InputEvent&) { return false; });
}

// Steps are relative to the frame at which the battle was first seen running: found at frame 120,
// it gets the records of step 5 at frame 125.
void CReplayPlayer::frameStarted(uint64_t frame) {
    eng::Director& director = eng::Director::get();
    if (!m_bStarted) {
        GameScene* battle = findBattle(director.getRunningScene());
        if (!battle)
            return;
        m_bStarted = true;
        m_pBattle = eng::WeakRef<GameScene>(battle);
        m_nStartFrame = frame;
        // Random numbers drawn since prepare() stop mattering here, as the generator takes the
        // state recorded for the battle's first frame.
        CommonUtil::setRandomState(m_replay.setup.nRandomAtStart);
        // Again, in case the backend said what it is since.
        director.setInputKind(m_replay.setup.bDesktopInput ? eng::InputKind::Desktop
                                                           : eng::InputKind::Touch);
    }
    // The hook stays registered after the playback is over, so later frames must fall through
    // here.
    if (m_bComplete)
        return;
    GameScene* battle = m_pBattle.get();
    const uint64_t step = frame - m_nStartFrame;
    // Step nSteps itself is still played, because the recorder stores its closing hash under that
    // number. With nSteps at 600, step 600 is checked and step 601 ends the run.
    if (!battle || battle->getScene() != director.getRunningScene() || step > m_replay.nSteps) {
        // Left, as the recording was, or played to its last step: the
        // playback is over.
        m_bComplete = true;
        director.end();
        return;
    }
    playStep(static_cast<uint32_t>(step));
}

void CReplayPlayer::playStep(uint32_t step) {
    eng::InputDispatcher& input = eng::InputDispatcher::get();
    // Records are taken strictly in recorded order, which keeps a step's hash ahead of the input
    // that followed it. The index moves on before a record is handled, so none is played twice,
    // even after an early return.
    while (m_nNext < m_replay.vRecords.size() && m_replay.vRecords[m_nNext].nStep <= step) {
        const REPLAY_RECORD& rec = m_replay.vRecords[m_nNext++];
        switch (rec.nKind) {
        case REPLAY_RECORD::KIND_INPUT:
            if (m_bShowTouches)
                showTouch(rec.event);
            input.deliver(rec.event);
            break;
        case REPLAY_RECORD::KIND_BACKGROUND:
            if (m_pApp)
                m_pApp->onEnterBackground();
            break;
        case REPLAY_RECORD::KIND_FOREGROUND:
            if (m_pApp)
                m_pApp->onEnterForeground();
            break;
        case REPLAY_RECORD::KIND_HASH: {
            GameScene* battle = m_pBattle.get();
            // A battle that no longer exists counts as a difference, not as a skipped check.
            if (battle && hashBattle(*battle) == rec.nHash) {
                ++m_nMatched;
                break;
            }
            // Only the first mismatch is kept, as it is the step nearest to where the two runs
            // parted; later ones leave it unchanged.
            if (m_nFirstDifference < 0)
                m_nFirstDifference = rec.nStep;
            if (m_bStopAtDifference) {
                eng::Director::get().end();
                return;
            }
            break;
        }
        }
    }
}

void CReplayPlayer::finish() {
    if (!m_bStarted || m_bComplete || m_nFirstDifference >= 0 || !m_pBattle.get())
        return;
    // A run that stopped at the recorded end has not yet checked the hash
    // taken there.
    if (eng::Director::get().frames() - m_nStartFrame == m_replay.nSteps)
        playStep(m_replay.nSteps);
    m_bComplete = true;
}

void CReplayPlayer::showTouch(const eng::InputEvent& event) {
    using Type = eng::InputEvent::Type;
    if (event.type == Type::Acceleration || event.type == Type::Key)
        return;
    // One marker serves all fingers and moves to the latest event. The reference is weak, so once
    // the marker is destroyed the next touch makes a new one in the scene then running.
    eng::Sprite* marker = m_pMarker.get();
    if (!marker) {
        eng::Scene* scene = eng::Director::get().getRunningScene();
        if (!scene)
            return;
        marker = eng::Sprite::createWithSpriteFrameName(MARKER_FRAME);
        if (!marker)
            return;
        marker->setOpacity(MARKER_OPACITY);
        marker->setScale(MARKER_SCALE);
        scene->addChild(marker, MARKER_Z);
        m_pMarker = eng::WeakRef<eng::Sprite>(marker);
    }
    marker->setPosition(event.point);
    // Any other touch event, such as a lifted finger, hides the marker but keeps it for the next
    // touch.
    marker->setVisible(event.type == Type::TouchBegan || event.type == Type::TouchMoved);
}

std::string CReplayPlayer::verdict() const {
    // A difference is reported first, since stopping at it can also leave records unplayed.
    if (m_nFirstDifference >= 0)
        return "replay: the battle differs from the recording at step " +
               std::to_string(m_nFirstDifference);
    if (!m_bStarted || m_nNext < m_replay.vRecords.size())
        return "replay: the battle ended before the recording did (played " +
               std::to_string(m_nNext) + " of " + std::to_string(m_replay.vRecords.size()) +
               " records)";
    return "replay: verified, " + std::to_string(m_nMatched) + " state hashes match over " +
           std::to_string(m_replay.nSteps) + " steps";
}

int CReplayPlayer::exitCode() const {
    // Zero goes with the "verified" line of verdict() and 1 with the other two, so the conditions
    // in both methods must change together.
    return m_nFirstDifference < 0 && m_bStarted && m_nNext == m_replay.vRecords.size() ? 0 : 1;
}
