/*
 * Drives a battle from its recording, one engine frame at a time. prepare installs a frame hook;
 * frameStarted waits for the battle to come on stage, turns the frame count into a step and passes
 * it to playStep, which delivers that step's records and then lets checkStepEnd compare the battle
 * with the recorded end. Each path finishes in complete or goApart, which set m_bComplete and end
 * the director's run. After the run the caller uses finish to settle a playback still open, then
 * reads the verdict. Format 1 recordings end by other rules, hence the m_bLegacy branches.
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

/// Whether a format 1 recording ended with the battle still on: its last
/// record is a state hash at its last step (a battle left has none there).
bool endsOnStage(const REPLAY& replay) {
    // Overwritten for each record, so after the loop it speaks of the last one alone; a recording
    // without records gives false.
    bool hashLast = false;
    for (CReplayCursor c(replay.records); const REPLAY_RECORD* rec = c.current(); c.advance())
        hashLast = rec->nKind == REPLAY_RECORD::KIND_HASH && rec->nStep == replay.nSteps;
    return hashLast;
}

std::string atStep(uint64_t step) {
    return "at step " + std::to_string(step);
}

} // namespace

// m_bLegacyOnStage reads m_bLegacy, so the two must stay declared in this order. Only a format 1
// recording is scanned for its ending.
CReplayPlayer::CReplayPlayer(const REPLAY& replay, eng::Application* app, bool bShowTouches,
                             bool bStopAtDifference)
    : m_replay(replay), m_cursor(replay.records), m_pApp(app), m_bShowTouches(bShowTouches),
      m_bStopAtDifference(bStopAtDifference),
      m_bLegacy(replay.nFormat == REPLAY_FORMAT_LEFT_AT_LAST_STEP),
      m_bLegacyOnStage(m_bLegacy && endsOnStage(replay)) {}

// The hook captures this, so it must not outlive the player. The observer is cleared only if
// prepare set one, which a non-zero m_nHook shows.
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
    // Missions count from 1 and level IDs from 0: mission 3 is level ID 2.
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
    // This state serves the building of the battle; frameStarted sets the generator again from
    // nRandomAtStart, so numbers drawn between the two do not shift the playback.
    CommonUtil::setRandomState(s.nRandomAtBuild);
    eng::Director& director = eng::Director::get();
    director.setInputKind(s.bDesktopInput ? eng::InputKind::Desktop : eng::InputKind::Touch);

    // A second prepare must drop the first hook, or each frame would be played twice.
    if (m_nHook)
        director.removeFrameStartHook(m_nHook);
    m_nHook = director.addFrameStartHook([this](uint64_t frame) { frameStarted(frame); });
    // Only the recording steers; a mouse moved meanwhile changes nothing.
    eng::InputDispatcher::get().setObserver([](const eng::InputEvent&) { return false; });
}

void CReplayPlayer::frameStarted(uint64_t frame) {
    eng::Director& director = eng::Director::get();
    if (!m_bStarted) {
        // Steps count from the frame that first finds the battle on stage: if that is frame 1200,
        // frame 1205 is step 5. Until then no record is played.
        GameScene* battle = findBattle(director.getRunningScene());
        if (!battle)
            return;
        m_bStarted = true;
        m_pBattle = eng::WeakRef<GameScene>(battle);
        m_nStartFrame = frame;
        CommonUtil::setRandomState(m_replay.setup.nRandomAtStart);
        // Again, in case the backend said what it is since.
        director.setInputKind(m_replay.setup.bDesktopInput ? eng::InputKind::Desktop
                                                           : eng::InputKind::Touch);
    }
    // The hook stays in place after the end, so frames that still come are ignored.
    if (m_bComplete)
        return;
    GameScene* battle = m_pBattle.get();
    const uint64_t step = frame - m_nStartFrame;
    if (!battle || battle->getScene() != director.getRunningScene()) {
        // Format 1 recorded up to the first frame without the battle.
        if (m_bLegacy && m_bLeaving && step == m_replay.nSteps && !m_cursor.current())
            complete(true);
        else
            goApart("the battle was left " + atStep(step) + ", the recording goes on to step " +
                    std::to_string(m_replay.nSteps));
        return;
    }
    // Happens when the last step passed without a decision, as in format 1 when the battle is
    // being left but still holds the stage a frame later.
    if (step > m_replay.nSteps) {
        goApart("the battle goes on past the recording's last step (" +
                std::to_string(m_replay.nSteps) + ")");
        return;
    }
    playStep(static_cast<uint32_t>(step));
}

// True in the gap between another scene being queued and its taking the stage. In that gap the
// battle can still be examined.
bool CReplayPlayer::battleBeingLeft() const {
    const eng::Director& director = eng::Director::get();
    const GameScene* battle = m_pBattle.get();
    const eng::Scene* next = director.getNextScene();
    return battle && battle->getScene() == director.getRunningScene() && next &&
           next != battle->getScene();
}

void CReplayPlayer::playStep(uint32_t step) {
    eng::InputDispatcher& input = eng::InputDispatcher::get();
    while (!m_bComplete) {
        const REPLAY_RECORD* next = m_cursor.current();
        if (!next || next->nStep > step)
            break;
        const REPLAY_RECORD rec = *next;
        // Advanced before the record is acted on: checkLeaving takes an empty cursor to mean that
        // the input just delivered was the last record.
        m_cursor.advance();
        switch (rec.nKind) {
        case REPLAY_RECORD::KIND_INPUT:
            if (m_bShowTouches)
                showTouch(rec.event);
            input.deliver(rec.event);
            checkLeaving(step);
            break;
        case REPLAY_RECORD::KIND_BACKGROUND:
            if (m_pApp)
                m_pApp->onEnterBackground();
            break;
        case REPLAY_RECORD::KIND_FOREGROUND:
            if (m_pApp)
                m_pApp->onEnterForeground();
            break;
        case REPLAY_RECORD::KIND_HASH:
            checkHash(rec);
            break;
        }
    }
    // The end is judged after all records of the step, since one of them may be the input that
    // leaves the battle.
    if (!m_bComplete)
        checkStepEnd(step);
}

void CReplayPlayer::checkHash(const REPLAY_RECORD& rec) {
    // Format 1 took a hash in the battle's last frame even when the menus had
    // already been built for the frame after it, with a generator the clock
    // had seeded: no playback can match that one.
    if (m_bLegacy && battleBeingLeft())
        return;
    GameScene* battle = m_pBattle.get();
    // A battle that no longer exists counts as a difference too.
    if (battle && hashBattle(*battle) == rec.nHash) {
        ++m_nMatched;
        return;
    }
    // Only the first differing step is kept. Without m_bStopAtDifference the playback runs on, and
    // complete then refuses to verify it.
    if (m_nFirstDifference < 0)
        m_nFirstDifference = rec.nStep;
    if (m_bStopAtDifference)
        goApart("the battle differs from the recording " + atStep(rec.nStep));
}

void CReplayPlayer::checkLeaving(uint32_t step) {
    if (m_bLeaving || !battleBeingLeft())
        return;
    if (m_bLegacy) {
        // The recording goes on to the frame after; what the battle came to
        // is taken now, before the next screen's set-up.
        m_bLeaving = true;
        m_summary = summariseBattle(*m_pBattle.get(), true);
        return;
    }
    // Leaving fits only as the very last record of the last step. With nSteps 500, an input that
    // leaves at step 480, or at 500 with records still to come, sends the playback apart.
    if (m_replay.nEnd == END_LEFT && step == m_replay.nSteps && !m_cursor.current())
        complete(true);
    else
        goApart("the battle was left " + atStep(step) + ", before the recording ended (step " +
                std::to_string(m_replay.nSteps) + ")");
}

void CReplayPlayer::checkStepEnd(uint32_t step) {
    GameScene* battle = m_pBattle.get();
    if (!battle)
        return;
    const bool last = step == m_replay.nSteps;
    if (m_bLegacy) {
        // A format 1 battle already being left gets no decision here; frameStarted makes it once
        // the battle is off the stage.
        if (last && m_bLegacyOnStage)
            complete(false);
        else if (last && !m_bLeaving)
            goApart("the battle was not left " + atStep(step) + " as the recording was");
        return;
    }
    const bool over = isBattleOver(*battle);
    if (!last) {
        // The recorder stops at the first frame start that finds the battle over, so being over at
        // step 850 of 900 means the playback took another course.
        if (over)
            goApart("the battle was over " + atStep(step) + ", the recording goes on to step " +
                    std::to_string(m_replay.nSteps));
        return;
    }
    switch (m_replay.nEnd) {
    case END_OVER:
        if (over)
            complete(false);
        else
            goApart("the recording ends with the battle over " + atStep(step) +
                    ", but the battle goes on");
        return;
    // Had the last input left the battle, checkLeaving would have completed the playback and this
    // check would not run.
    case END_LEFT:
        goApart("the recording ends with the battle left " + atStep(step) +
                ", but it was not left");
        return;
    case END_STOPPED:
    case END_COUNT:
        if (over)
            goApart("the battle was over " + atStep(step) + ", the recording says it went on");
        else
            complete(false);
        return;
    }
}

// Reaching the recorded end is not enough: one differing hash on the way leaves the playback
// unverified, with that step as the reason.
void CReplayPlayer::complete(bool bLeft) {
    m_bComplete = true;
    m_bVerified = m_nFirstDifference < 0;
    if (!m_bVerified && m_strApart.empty())
        m_strApart = "the battle differs from the recording " + atStep(m_nFirstDifference);
    GameScene* battle = m_pBattle.get();
    // For a format 1 battle that was left, checkLeaving has already taken the summary, and taking
    // it again here would read the state after the next screen's set-up.
    if (battle && !(m_bLegacy && bLeft))
        m_summary = summariseBattle(*battle, bLeft);
    eng::Director::get().end();
}

// The first reason stands; later ones are usually consequences of it.
void CReplayPlayer::goApart(const std::string& reason) {
    if (m_strApart.empty())
        m_strApart = reason;
    m_bComplete = true;
    m_bVerified = false;
    eng::Director::get().end();
}

void CReplayPlayer::finish() {
    if (m_bComplete)
        return;
    if (!m_bStarted) {
        goApart("the battle never started");
        return;
    }
    // A run that ended on its own at the recorded end (the window's own
    // count of frames) still has the last step's records to play.
    const uint64_t step = eng::Director::get().frames() - m_nStartFrame;
    // playStep may still leave the matter open, as with a format 1 battle being left, and then the
    // run counts as stopped early.
    if (step == m_replay.nSteps && m_pBattle.get()) {
        playStep(m_replay.nSteps);
        if (m_bComplete)
            return;
    }
    goApart("the playback stopped " + atStep(step) + ", before the recording's last step (" +
            std::to_string(m_replay.nSteps) + ")");
}

void CReplayPlayer::showTouch(const eng::InputEvent& event) {
    using Type = eng::InputEvent::Type;
    if (event.type == Type::Acceleration || event.type == Type::Key)
        return;
    // The marker is a child of the running scene and held weakly, so if it goes with its scene the
    // next touch makes a new one.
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
    // Any other touch event, such as the finger lifting, hides the marker but keeps it for the
    // next touch.
    marker->setVisible(event.type == Type::TouchBegan || event.type == Type::TouchMoved);
}

REPLAY_VERDICT CReplayPlayer::verdict() const {
    REPLAY_VERDICT v;
    takeReplayFacts(m_replay, v);
    v.nHashes = m_nMatched;
    // The summary is filled in only for a verified playback; a diverged one carries just the
    // reason and the hashes matched so far.
    if (!m_bComplete || !m_bVerified) {
        v.nKind = VERDICT_DIVERGED;
        v.strReason = m_strApart.empty() ? "the playback has not ended" : m_strApart;
        return v;
    }
    v.nKind = VERDICT_VERIFIED;
    v.summary = m_summary;
    v.strReason = "verified, " + std::to_string(m_nMatched) + " state hashes match over " +
                  std::to_string(m_replay.nSteps) + " steps (" +
                  battleResultName(m_summary.nResult) + ", score " +
                  std::to_string(m_summary.nScore) + ")";
    return v;
}

std::string CReplayPlayer::verdictText() const {
    return verdictLine(verdict());
}

// Worked out afresh at each call, so asked before the playback has ended it gives the code of a
// diverged one.
int CReplayPlayer::exitCode() const {
    return verdictExitCode(verdict());
}
