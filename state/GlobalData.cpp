// Life of the game state and its persistence: construction from the
// settings store (first-run values on a new store), loading, and the two
// saves the front end triggers.

#include "state/GlobalData.h"

#include "engine/settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Marks a store that already holds the first-run values.
const char* const EXISTED_KEY = "isExisted";

} // namespace

CGlobalData& CGlobalData::getSingleton() {
    static CGlobalData instance;
    return instance;
}

CGlobalData::CGlobalData() {
    reloadFromStore();
}

void CGlobalData::reloadFromStore() {
    m_vPlayerData.clear();
    m_vLevelData.clear();
    m_vEnemyData.clear();
    m_vArmyData.clear();
    m_vBossData.clear();
    m_vFlyData.clear();
    m_vLandData.clear();
    m_vDesAirScore.clear();
    m_vAirScore.clear();
    m_vDesArmyScore.clear();
    m_vArmyScore.clear();
    m_nLastCommentTime = -1;
    m_fGameTime = 0;
    m_fDropTime = 0;
    m_fBombPercentage = 0;
    m_nEndlessBossID = 0;
    m_nEndlessNum = 0;
    m_bRefreshEndless = false;
    m_nLevelUnlock = 0;
    m_nPlaneUnlock = 0;
    m_nSelectKind = 0;
    m_nRocket = 0;
    m_nLife = 0;
    m_nHoldItem = 0;
    m_bWingman = false;
    m_bLevelClear = false;
    m_nCurRewardPoint = 0;
    m_nCurRewardScore = 0;

    eng::Settings& s = store();
    if (!s.getBool(EXISTED_KEY, false)) {
        initProData();
        s.setBool(EXISTED_KEY, true);
    }
    loadProData();
    m_nTotalScore = sumOfBestScores();

    buildLevelData();
    buildCatalogues();
    // Until a mission is chosen the first one is current, so a battle started
    // directly (demo, tests) still has a sensible map speed and boss time.
    m_curLevelData = m_vLevelData.front();
    m_nCurScore = 0;
}

void CGlobalData::initProData() {
    eng::Settings& s = store();
    for (const SettingKey& key : settingKeys()) {
        if (const auto* b = std::get_if<SettingKey::Bool>(&key.value))
            s.setBool(key.key, b->firstRun);
        else if (const auto* i = std::get_if<SettingKey::Int>(&key.value))
            s.setInt(key.key, i->firstRun);
        else if (const auto* f = std::get_if<SettingKey::Float>(&key.value))
            s.setFloat(key.key, f->firstRun);
    }
}

void CGlobalData::loadProData() {
    m_vPlaneLevelUnlock.assign(PLAYER_KIND_COUNT, 0);
    for (const SettingKey& key : settingKeys())
        readSetting(key);
}

void CGlobalData::saveFighterConfigure() {
    writeSettings(SettingKey::Group::Fighter);
    store().flush();
}

void CGlobalData::setOption() {
    writeSettings(SettingKey::Group::Option);
    store().flush();
}

void CGlobalData::setSelectedPlayerID(unsigned index) {
    if (index < m_vPlayerData.size())
        m_nSelectKind = m_vPlayerData[index].nKind;
}

int CGlobalData::getScoreByLevel(int level) const {
    if (level < 1 || level > LEVEL_COUNT)
        return 0;
    return m_nLevelScore[level - 1];
}

int CGlobalData::sumOfBestScores() const {
    int64_t sum = 0;
    for (int score : m_nLevelScore)
        sum += score;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}
