#pragma once
// Where a battle ends and what it came to, as a recording, its playback and
// a headless run all see it.

#include <array>

class GameScene;

/// Whether the battle is over: won with the whole reward counted into the
/// score, or lost on the failure panel (which pauses the battle for good).
/// A recording ends here; a battle's result panel and the way out of it
/// are the menus' business.
bool isBattleOver(const GameScene& battle);

enum BATTLE_RESULT {
    RESULT_WON,        ///< the mission's boss was beaten (in the endless mission: never)
    RESULT_LOST,       ///< the last fighter was lost
    RESULT_LEFT,       ///< the player left it before either
    RESULT_UNFINISHED, ///< the recording or the run stopped before either
};
/// "won", "lost", "left" or "unfinished".
const char* battleResultName(BATTLE_RESULT result);

/// What a battle came to.
struct BATTLE_SUMMARY {
    BATTLE_RESULT nResult = RESULT_UNFINISHED;
    int nScore = 0;                ///< resultPanelScore()
    float fLevelTime = 0;          ///< battle clock, seconds
    int nState = 0;                ///< mission state
    std::array<int, 8> vDesAir{};  ///< aircraft destroyed by ENEMY_KINDS 0 to 7
    std::array<int, 4> vDesArmy{}; ///< ground units destroyed by ARMY_KINDS / 2
    int nLives = 0;                ///< spare lives left
    int nEndlessBosses = 0;        ///< bosses beaten in the endless mission, over the run
};

/// The score the result panel counts to: the score so far and the reward
/// still being counted over.
int resultPanelScore();

/// The battle as it stands; `bLeft` when the player is leaving it.
BATTLE_SUMMARY summariseBattle(const GameScene& battle, bool bLeft);
