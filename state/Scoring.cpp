// A mission's result: the kill counts by kind, the destroy percentage, the
// reward a cleared mission earns, the count-up that moves the reward into the
// score and the point balance, and the booking of best scores and points.

#include "state/GlobalData.h"

#include "engine/settings.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

/// Reward score for every destroyed aircraft and ground unit.
constexpr int REWARD_PER_KILL = 10;
/// The count-up moves at most this much reward score per step.
constexpr int REWARD_SCORE_STEP = 100;

// Two ground-unit kinds share one count entry.
int armyEntry(int kind) {
    return kind / 2;
}

bool isAirEntry(int kind) {
    return kind >= 0 && kind < AIR_SCORE_KINDS;
}
bool isArmyEntry(int kind) {
    return kind >= 0 && armyEntry(kind) < ARMY_SCORE_ENTRIES;
}

// The lists are sized by resetLevelScore; before the first battle they are
// empty and every count reads 0.
void bump(std::vector<int>& counts, int entry) {
    if (entry < static_cast<int>(counts.size()))
        ++counts[entry];
}

int read(const std::vector<int>& counts, int entry) {
    return entry < static_cast<int>(counts.size()) ? counts[entry] : 0;
}

int64_t sum(const std::vector<int>& counts) {
    return std::accumulate(counts.begin(), counts.end(), int64_t{0});
}

std::string numberedKey(const char* format, int number) {
    char key[32];
    std::snprintf(key, sizeof key, format, number);
    return key;
}

} // namespace

void CGlobalData::addAirScore(int kind) {
    if (isAirEntry(kind))
        bump(m_vAirScore, kind);
}

void CGlobalData::addDesAirScore(int kind) {
    if (isAirEntry(kind))
        bump(m_vDesAirScore, kind);
}

void CGlobalData::addArmyScore(int kind) {
    if (isArmyEntry(kind))
        bump(m_vArmyScore, armyEntry(kind));
}

void CGlobalData::addDesArmyScore(int kind) {
    if (isArmyEntry(kind))
        bump(m_vDesArmyScore, armyEntry(kind));
}

int CGlobalData::getAirScoreByIndex(int kind) const {
    return isAirEntry(kind) ? read(m_vAirScore, kind) : 0;
}

int CGlobalData::getDesAirScoreByIndex(int kind) const {
    return isAirEntry(kind) ? read(m_vDesAirScore, kind) : 0;
}

int CGlobalData::getArmyScoreByIndex(int kind) const {
    return isArmyEntry(kind) ? read(m_vArmyScore, armyEntry(kind)) : 0;
}

int CGlobalData::getDesArmyScoreByIndex(int kind) const {
    return isArmyEntry(kind) ? read(m_vDesArmyScore, armyEntry(kind)) : 0;
}

int CGlobalData::getDesPercentage() const {
    const int64_t appeared = sum(m_vArmyScore) + sum(m_vAirScore);
    const int64_t destroyed = sum(m_vDesArmyScore) + sum(m_vDesAirScore);
    // Nothing counted as appeared (a battle lost at once, or only mines and
    // uncounted escorts shot) has no share to give.
    if (appeared <= 0)
        return 0;
    // In single precision, limited before the cut to a whole percent.
    const float p = static_cast<float>(destroyed) * 100.0f / static_cast<float>(appeared);
    return static_cast<int>(std::clamp(p, 0.0f, 100.0f));
}

void CGlobalData::countCurLevelReward(int level) {
    if (!m_bLevelClear)
        return; // a failed mission earns nothing
    if (level < 1 || level > REWARD_LEVELS)
        return; // the endless mission pays no reward
    int& earned = m_nLevelPoint[level - 1];
    if (earned <= MAX_LEVEL_POINT - 1) {
        // One point each for 80, 90 and 100 % destroyed, each paid only once
        // over all plays of the mission.
        m_nCurRewardPoint = std::max(0, (getDesPercentage() - 70 - 10 * earned) / 10);
        earned += m_nCurRewardPoint;
    }
    const int64_t kills = sum(m_vDesArmyScore) + sum(m_vDesAirScore);
    m_nCurRewardScore = static_cast<int>(std::min<int64_t>(kills * REWARD_PER_KILL, INT32_MAX));
}

bool CGlobalData::convertRewardScore() {
    if (m_nCurRewardScore == 0 && m_nCurRewardPoint == 0)
        return true;
    if (m_nCurRewardScore <= REWARD_SCORE_STEP) {
        addScore(m_nCurRewardScore);
        m_nCurRewardScore = 0;
    } else {
        m_nCurRewardScore -= REWARD_SCORE_STEP;
        addScore(REWARD_SCORE_STEP);
    }
    if (m_nCurRewardPoint > 0) {
        ++m_nPlayerPoint;
        --m_nCurRewardPoint;
    }
    return false;
}

void CGlobalData::convertAllRewardScore() {
    while (!convertRewardScore()) {
    }
}

void CGlobalData::setRewardByLevel(int level) {
    eng::Settings& s = store();
    if (level >= 1 && level <= LEVEL_COUNT) {
        int& best = m_nLevelScore[level - 1];
        if (best < m_nCurScore) {
            best = m_nCurScore;
            s.setInt(numberedKey("Level%02dScore", level), best);
        }
        // The endless mission keeps only its best score.
        if (level <= REWARD_LEVELS)
            s.setInt(numberedKey("Level%02dPoint", level), m_nLevelPoint[level - 1]);
    }
    m_nTotalScore = sumOfBestScores();
    s.setInt("PlayerPoint", m_nPlayerPoint);
    s.flush();
}
