#include "replay/ReplayRecorder.h"

#include "battle/GameScene.h"
#include "common/Random.h"
#include "replay/ReplayKeep.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include "engine/engine.h"

#include <algorithm>

namespace {

CReplayRecorder* g_pCurrent = nullptr;

} // namespace

CReplayRecorder::CReplayRecorder(std::string file, std::string keepDirectory)
    : m_strFile(std::move(file)), m_strKeepDirectory(std::move(keepDirectory)) {
    g_pCurrent = this;
}

CReplayRecorder::~CReplayRecorder() {
    finish();
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
}

CReplayRecorder* CReplayRecorder::current() {
    return g_pCurrent;
}

std::string CReplayRecorder::defaultKeepDirectory() {
    return eng::FileUtils::get().getWritablePath() + "replays";
}

void CReplayRecorder::battleBuilding() {
    finish();
    const CGlobalData& global = CGlobalData::getSingleton();
    m_replay = REPLAY{};
    m_replay.strGameVersion = gameVersion();
    REPLAY_SETUP& s = m_replay.setup;
    s.nMission = global.getCurLevelData().nLevel;
    s.nFighter = static_cast<int>(global.getSelectKind());
    s.nPlayerPoint = global.getPlayerPoint();
    s.nPlayerSpeed = global.getPlayerSpeed();
    s.nPlayerArmor = global.getPlayerArmor();
    s.nPlayerAttack = global.getPlayerAttack();
    s.nPlayerBouns = global.getPlayerBouns();
    s.fDifficulty = global.getDifficultyVolume();
    s.bTouchControl = global.isTouchControl();
    s.bGravityControl = global.isGravityControl();
    s.bRunControl = global.isRunControl();
    s.bDoubleControl = global.isDoubleControl();
    s.nRandomAtBuild = CommonUtil::getRandomState();
    s.fGameTime = global.getGameTime();
    s.fDropTime = global.getDropTime();
    s.nEndlessNum = global.getEndlessNum();
    s.nEndlessBossID = global.getEndlessBossID();
    s.bAutoplay = m_bAutoplay;
    eng::Director& director = eng::Director::get();
    s.bDesktopInput = director.getInputKind() == eng::InputKind::Desktop;
    m_nState = STATE_BUILDING;
    m_nHook = director.addFrameStartHook([this](uint64_t frame) { frameStarted(frame); });
    eng::InputDispatcher::get().setObserver(
        [this](const eng::InputEvent& event) { return observe(event); });
}

void CReplayRecorder::enteredBackground() {
    if (battleOnStage())
        m_replay.vRecords.push_back({stepNow(), REPLAY_RECORD::KIND_BACKGROUND, {}, 0});
}

void CReplayRecorder::enteredForeground() {
    if (battleOnStage())
        m_replay.vRecords.push_back({stepNow(), REPLAY_RECORD::KIND_FOREGROUND, {}, 0});
}

bool CReplayRecorder::battleOnStage() const {
    GameScene* battle = m_pBattle.get();
    return m_nState == STATE_RECORDING && battle &&
           battle->getScene() == eng::Director::get().getRunningScene();
}

uint32_t CReplayRecorder::stepNow() const {
    // A director reset (the program ending) starts its count again; the
    // battle then ended after the last frame seen.
    const uint64_t frames = std::max(eng::Director::get().frames(), m_nLastFrame);
    return static_cast<uint32_t>(frames - m_nStartFrame);
}

void CReplayRecorder::battleBuilt(eng::Scene* scene) {
    if (m_nState != STATE_BUILDING)
        return;
    GameScene* battle = findBattle(scene);
    if (!battle) {
        finish(); // no battle after all
        return;
    }
    m_pBattle = eng::WeakRef<GameScene>(battle);
}

void CReplayRecorder::frameStarted(uint64_t frame) {
    m_nLastFrame = frame;
    if (m_nState == STATE_BUILDING) {
        // Its updates run from this frame on, even while the screen before it
        // still stands for the frame (it comes on stage at the end).
        m_nStartFrame = frame;
        m_replay.setup.nRandomAtStart = CommonUtil::getRandomState();
        m_nState = STATE_RECORDING;
        return;
    }
    if (m_nState != STATE_RECORDING)
        return;
    const bool onStage = battleOnStage();
    m_bSeenOnStage = m_bSeenOnStage || onStage;
    if (!m_pBattle.get() || (m_bSeenOnStage && !onStage)) {
        finish(); // the battle was left
        return;
    }
    // Taken when this frame starts, after the input that came before it:
    // the playback checks it at the same point.
    const uint32_t step = stepNow();
    if (step > 0 && step % HASH_INTERVAL == 0)
        m_replay.vRecords.push_back(
            {step, REPLAY_RECORD::KIND_HASH, {}, hashBattle(*m_pBattle.get())});
}

bool CReplayRecorder::observe(const eng::InputEvent& event) {
    if (battleOnStage())
        m_replay.vRecords.push_back({stepNow(), REPLAY_RECORD::KIND_INPUT, event, 0});
    return true;
}

void CReplayRecorder::finish() {
    if (m_nState == STATE_IDLE)
        return;
    eng::Director::get().removeFrameStartHook(m_nHook);
    eng::InputDispatcher::get().setObserver(nullptr);
    if (m_nState == STATE_RECORDING) {
        m_replay.nSteps = stepNow();
        if (battleOnStage())
            m_replay.vRecords.push_back(
                {m_replay.nSteps, REPLAY_RECORD::KIND_HASH, {}, hashBattle(*m_pBattle.get())});
        write();
    }
    m_nState = STATE_IDLE;
    m_pBattle = eng::WeakRef<GameScene>();
    m_bSeenOnStage = false;
}

void CReplayRecorder::write() {
    m_last = m_replay;
    std::string error;
    // The file takes the battle the run began with, never a later one over it.
    if (!m_strFile.empty() && !writeReplayFile(m_strFile, m_replay, error))
        eng::log("replay: %s", error.c_str());
    m_strFile.clear();
    // The pilot's battle is not the player's. The demo is left for the menus,
    // where the player flies the battles after it.
    if (m_replay.setup.bAutoplay)
        m_bAutoplay = false;
    else if (!m_strKeepDirectory.empty())
        keepReplay(m_strKeepDirectory, m_replay, KEEP_COUNT);
    if (m_writtenHook)
        m_writtenHook();
}
