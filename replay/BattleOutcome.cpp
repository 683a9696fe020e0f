/*
 * Turns a live battle and the global counters into an end test, a result and a summary. Nothing is
 * kept here, so a summary shows the counters as they stand at the call. The end test also depends
 * on the director's pause, which the summary ignores.
 */
#include "replay/BattleOutcome.h"

#include "battle/GameScene.h"
#include "state/GlobalData.h"

#include "engine/engine.h"

#include <algorithm>
#include <cstdint>

bool isBattleOver(const GameScene& battle) {
    return battle.getState() >= GameScene::LEVEL_STATE_FINISHED ||
           (battle.getState() == GameScene::LEVEL_STATE_RESULT && eng::Director::get().isPaused());
}

const char* battleResultName(BATTLE_RESULT result) {
    switch (result) {
    case RESULT_WON:
        return "won";
    case RESULT_LOST:
        return "lost";
    case RESULT_LEFT:
        return "left";
    case RESULT_UNFINISHED:
        break;
    }
    return "unfinished";
}

int resultPanelScore() {
    const CGlobalData& global = CGlobalData::getSingleton();
    const int64_t score = int64_t{global.getCurScore()} + global.getCurRewardScore();
    // Summed in 64 bits, then clamped: 2147483647 plus a reward of 1 stays 2147483647 instead of
    // overflowing.
    return static_cast<int>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
}

BATTLE_SUMMARY summariseBattle(const GameScene& battle, bool bLeft) {
    const CGlobalData& global = CGlobalData::getSingleton();
    BATTLE_SUMMARY s;
    const bool failurePanel =
        battle.getState() >= GameScene::LEVEL_STATE_RESULT && !global.isLevelClear();
    // The order decides: a cleared level counts as won even when bLeft is set, and leaving from
    // the failure panel still counts as lost.
    s.nResult = global.isLevelClear() ? RESULT_WON
                : failurePanel        ? RESULT_LOST
                : bLeft               ? RESULT_LEFT
                                      : RESULT_UNFINISHED;
    s.nScore = resultPanelScore();
    s.fLevelTime = battle.getLevelTime();
    s.nState = battle.getState();
    for (int kind = 0; kind < 8; ++kind)
        s.vDesAir[static_cast<size_t>(kind)] = global.getDesAirScoreByIndex(kind);
    // Entries 0 to 3 read indices 0, 2, 4 and 6.
    for (int entry = 0; entry < 4; ++entry)
        s.vDesArmy[static_cast<size_t>(entry)] = global.getDesArmyScoreByIndex(entry * 2);
    s.nLives = global.getLife();
    s.nEndlessBosses = global.getEndlessNum();
    return s;
}
