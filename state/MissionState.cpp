// The running mission's counters: score, rockets, lives, super-bomb charge,
// held item and clear flag, the battle clock with the pickup-drop timer, and
// the cycles of the endless mission.

#include "state/GlobalData.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Counters take whatever the callers add; held in int range rather than
// overflowing, then within the counter's own bounds.
int clampedSum(int value, int64_t delta, int lo, int hi) {
    return static_cast<int>(std::clamp<int64_t>(value + delta, lo, hi));
}

} // namespace

void CGlobalData::resetLevelScore() {
    m_vDesAirScore.assign(AIR_SCORE_KINDS, 0);
    m_vAirScore.assign(AIR_SCORE_KINDS, 0);
    m_vDesArmyScore.assign(ARMY_SCORE_ENTRIES, 0);
    m_vArmyScore.assign(ARMY_SCORE_ENTRIES, 0);
    m_fBombPercentage = 0;
    m_nRocket = 0;
    m_nLife = START_LIFE;
    m_bLevelClear = false;
    m_nHoldItem = 0;
    m_nCurScore = 0;
    // A new battle starts without wingmen, even if the last one was left
    // while a pair was still flying away (their farewell never finished).
    m_bWingman = false;
}

void CGlobalData::addScore(int n) {
    m_nCurScore = clampedSum(m_nCurScore, n, INT_MIN, INT_MAX);
}

void CGlobalData::addRocket(int n) {
    m_nRocket = clampedSum(m_nRocket, n, 0, MAX_ROCKET);
}

void CGlobalData::reduceRocket(int n) {
    m_nRocket = clampedSum(m_nRocket, -static_cast<int64_t>(n), 0, MAX_ROCKET);
}

void CGlobalData::addLife(int n) {
    m_nLife = clampedSum(m_nLife, n, 0, MAX_LIFE);
}

void CGlobalData::reduceLife() {
    m_nLife = clampedSum(m_nLife, -1, 0, MAX_LIFE);
}

void CGlobalData::addBombPercentage() {
    m_fBombPercentage = std::min(m_fBombPercentage + 0.5f, MAX_BOMB_PERCENTAGE);
}

bool CGlobalData::isDropItem() const {
    // Whole seconds, truncated toward zero: 5.9 s is still 5.
    return std::abs(std::trunc(m_fDropTime - m_fGameTime)) > 5.0f;
}

void CGlobalData::resetEndlessData() {
    ++m_nEndlessNum;
    m_bRefreshEndless = true;
}
