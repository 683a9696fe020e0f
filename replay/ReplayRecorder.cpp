#include "replay/ReplayRecorder.h"

#include "battle/GameScene.h"
#include "common/Random.h"
#include "replay/BattleOutcome.h"
#include "replay/ReplayKeep.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include "engine/engine.h"

#include <algorithm>

namespace {

CReplayRecorder* g_pCurrent = nullptr;

/// Room kept below the file's limits for the records that end it.
constexpr size_t FULL_MARGIN_BYTES = 64 * 1024;
constexpr uint64_t FULL_MARGIN_RECORDS = 4;

/// Inputs that may press a button, and so leave the battle.
bool mayLeave(const eng::InputEvent& event) {
    using Type = eng::InputEvent::Type;
    return event.type == Type::Key || event.type == Type::TouchBegan ||
           event.type == Type::TouchEnded;
}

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
    m_nLastHashStep = UINT32_MAX;
    m_bHeld = false;
    m_nHook = director.addFrameStartHook([this](uint64_t frame) { frameStarted(frame); });
    eng::InputDispatcher::get().setObserver(
        [this](const eng::InputEvent& event) { return observe(event); });
}

void CReplayRecorder::enteredBackground() {
    if (battleOnStage() && settleHeldInput() && makeRoom())
        push({stepNow(), REPLAY_RECORD::KIND_BACKGROUND, {}, 0});
}

void CReplayRecorder::enteredForeground() {
    if (battleOnStage() && settleHeldInput() && makeRoom())
        push({stepNow(), REPLAY_RECORD::KIND_FOREGROUND, {}, 0});
}

bool CReplayRecorder::makeRoom() {
    // Within what a file may hold (the reader takes no more): two hours of
    // battle, so many records a step, so many bytes.
    const uint64_t step = stepNow();
    const bool room =
        step < MAX_REPLAY_STEPS &&
        m_replay.records.bytes().size() + FULL_MARGIN_BYTES < MAX_REPLAY_PAYLOAD &&
        m_replay.records.size() + FULL_MARGIN_RECORDS <= (step + 1) * MAX_RECORDS_PER_STEP;
    if (!room)
        end(END_STOPPED);
    return room;
}

bool CReplayRecorder::battleOnStage() const {
    GameScene* battle = m_pBattle.get();
    return m_nState == STATE_RECORDING && battle &&
           battle->getScene() == eng::Director::get().getRunningScene();
}

bool CReplayRecorder::battleBeingLeft() const {
    const eng::Scene* next = eng::Director::get().getNextScene();
    return battleOnStage() && next && next != m_pBattle.get()->getScene();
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

void CReplayRecorder::push(const REPLAY_RECORD& record) {
    m_replay.records.append(record);
}

void CReplayRecorder::pushHash(uint32_t step, uint32_t hash) {
    push({step, REPLAY_RECORD::KIND_HASH, {}, hash});
    m_nLastHashStep = step;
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
    if (m_nState != STATE_RECORDING || !settleHeldInput())
        return;
    const bool onStage = battleOnStage();
    m_bSeenOnStage = m_bSeenOnStage || onStage;
    if (!m_pBattle.get() || (m_bSeenOnStage && !onStage)) {
        finish(); // gone without being seen to go
        return;
    }
    if (!onStage)
        return;
    // Taken when this frame starts, after the input that came before it:
    // the playback checks at the same point.
    const uint32_t step = stepNow();
    if (battleBeingLeft())
        end(END_LEFT); // by something other than the player's input
    else if (isBattleOver(*m_pBattle.get()))
        end(END_OVER);
    else if (makeRoom() && step > 0 && step % HASH_INTERVAL == 0)
        pushHash(step, hashBattle(*m_pBattle.get()));
}

bool CReplayRecorder::observe(const eng::InputEvent& event) {
    if (!battleOnStage() || !settleHeldInput() || !makeRoom())
        return true;
    const REPLAY_RECORD record{stepNow(), REPLAY_RECORD::KIND_INPUT, event, 0};
    if (!mayLeave(event)) {
        push(record);
        return true;
    }
    // Whether it leaves the battle shows only once it was delivered; the
    // hash of the battle it left is the one from before it.
    m_held = record;
    m_nHashBeforeHeld = hashBattle(*m_pBattle.get());
    m_bHeld = true;
    return true;
}

bool CReplayRecorder::settleHeldInput() {
    if (!m_bHeld)
        return m_nState == STATE_RECORDING;
    m_bHeld = false;
    if (!battleBeingLeft()) {
        push(m_held);
        return true;
    }
    pushHash(m_held.nStep, m_nHashBeforeHeld);
    push(m_held);
    m_replay.nSteps = m_held.nStep;
    m_replay.nEnd = END_LEFT;
    write();
    return false;
}

void CReplayRecorder::end(REPLAY_END how) {
    // A recording stopped in the gap after the frame that ended the battle
    // ends where the battle did.
    if (how == END_STOPPED && isBattleOver(*m_pBattle.get()))
        how = END_OVER;
    const uint32_t step = stepNow();
    if (m_nLastHashStep != step)
        pushHash(step, hashBattle(*m_pBattle.get()));
    m_replay.nSteps = step;
    m_replay.nEnd = how;
    write();
}

void CReplayRecorder::finish() {
    if (m_nState == STATE_RECORDING && settleHeldInput()) {
        if (battleOnStage()) {
            end(battleBeingLeft() ? END_LEFT : END_STOPPED);
            return;
        }
        // The battle went without a last look (the director was reset): what
        // there is is written, though it cannot be verified to its end.
        m_replay.nSteps = stepNow();
        m_replay.nEnd = END_LEFT;
        write();
        return;
    }
    if (m_nState == STATE_IDLE)
        return;
    eng::Director::get().removeFrameStartHook(m_nHook);
    eng::InputDispatcher::get().setObserver(nullptr);
    m_nState = STATE_IDLE;
    m_pBattle = eng::WeakRef<GameScene>();
    m_bSeenOnStage = false;
}

void CReplayRecorder::write() {
    eng::Director::get().removeFrameStartHook(m_nHook);
    eng::InputDispatcher::get().setObserver(nullptr);
    m_nState = STATE_IDLE;
    m_pBattle = eng::WeakRef<GameScene>();
    m_bSeenOnStage = false;
    m_bHeld = false;
    m_last = std::move(m_replay);
    m_replay = REPLAY{};
    std::string error;
    // The file takes the battle the run began with, never a later one over it.
    if (!m_strFile.empty())
        m_strFileOutcome =
            writeReplayFile(m_strFile, m_last, error) ? std::string(FILE_WRITTEN) : error;
    if (!m_strFile.empty() && !fileWritten())
        eng::log("replay: %s", m_strFileOutcome.c_str());
    m_strFile.clear();
    // The pilot's battle is not the player's. The demo is left for the menus,
    // where the player flies the battles after it.
    if (m_last.setup.bAutoplay)
        m_bAutoplay = false;
    else if (!m_strKeepDirectory.empty())
        keepReplay(m_strKeepDirectory, m_last, KEEP_COUNT);
    if (m_writtenHook)
        m_writtenHook();
}
