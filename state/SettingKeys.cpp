// The table of the game's settings keys, reading and writing one row, and
// the checks that keep a damaged or edited file from breaking the game.

#include "state/GlobalData.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

using Group = SettingKey::Group;

std::string numberedKey(const char* format, int number) {
    char key[32];
    std::snprintf(key, sizeof key, format, number);
    return key;
}

// A damaged or hand-edited file must not break the game: out-of-range values
// are brought to the nearest bound, with one line saying so; values in range
// are kept exactly as stored.
int validated(const std::string& key, int stored, int lo, int hi) {
    if (stored >= lo && stored <= hi)
        return stored;
    const int used = std::clamp(stored, lo, hi);
    eng::log("settings: %s = %d is outside %d..%d (damaged or edited file); using %d", key.c_str(),
             stored, lo, hi, used);
    return used;
}

float validated(const std::string& key, float stored, float lo, float hi, float firstRun) {
    if (stored >= lo && stored <= hi)
        return stored;
    const float used = std::isnan(stored) ? firstRun : std::clamp(stored, lo, hi);
    eng::log("settings: %s = %g is outside %g..%g (damaged or edited file); using %g", key.c_str(),
             stored, lo, hi, used);
    return used;
}

} // namespace

eng::Settings& CGlobalData::store() {
    return eng::Director::get().settings();
}

const std::vector<SettingKey>& CGlobalData::settingKeys() {
    // The order is the order of first-run writes and of loading; nothing
    // depends on it beyond reading the same way every time.
    static const std::vector<SettingKey> keys = [] {
        using G = CGlobalData;
        std::vector<SettingKey> k;
        auto addInt = [&k](std::string key, Group group, int index, int& (*field)(G&, int),
                           int firstRun, int lo, int hi) {
            k.push_back({std::move(key), group, index, SettingKey::Int{field, firstRun, lo, hi}});
        };
        auto addBool = [&k](std::string key, bool& (*field)(G&, int), bool firstRun) {
            k.push_back({std::move(key), Group::Option, 0, SettingKey::Bool{field, firstRun}});
        };
        auto addFloat = [&k](std::string key, float& (*field)(G&, int), float firstRun) {
            k.push_back(
                {std::move(key), Group::Option, 0, SettingKey::Float{field, firstRun, 0, 1}});
        };

        addInt(
            "PlayerPoint", Group::Fighter, 0, [](G& g, int) -> int& { return g.m_nPlayerPoint; }, 0,
            0, MAX_PLAYER_POINT);
        addInt(
            "PlayerSpeed", Group::Fighter, 0, [](G& g, int) -> int& { return g.m_nPlayerSpeed; }, 5,
            0, MAX_PROPERTY_POINT);
        addInt(
            "PlayerArmor", Group::Fighter, 0, [](G& g, int) -> int& { return g.m_nPlayerArmor; }, 5,
            0, MAX_PROPERTY_POINT);
        addInt(
            "PlayerAttack", Group::Fighter, 0, [](G& g, int) -> int& { return g.m_nPlayerAttack; },
            5, 0, MAX_PROPERTY_POINT);
        addInt(
            "PlayerBouns", Group::Fighter, 0, [](G& g, int) -> int& { return g.m_nPlayerBouns; }, 5,
            0, MAX_PROPERTY_POINT);
        for (int i = 0; i < REWARD_LEVELS; ++i)
            addInt(
                numberedKey("Level%02dPoint", i + 1), Group::Progress, i,
                [](G& g, int n) -> int& { return g.m_nLevelPoint[n]; }, 0, 0, MAX_LEVEL_POINT);

        addBool(
            "Music", [](G& g, int) -> bool& { return g.m_bMusicOff; }, false);
        addBool(
            "FX", [](G& g, int) -> bool& { return g.m_bFXOff; }, false);
        addBool(
            "Touch", [](G& g, int) -> bool& { return g.m_bTouchControl; }, true);
        addBool(
            "Gravity", [](G& g, int) -> bool& { return g.m_bGravityControl; }, false);
        addBool(
            "Run", [](G& g, int) -> bool& { return g.m_bRunControl; }, true);
        addBool(
            "Double", [](G& g, int) -> bool& { return g.m_bDoubleControl; }, false);
        addFloat(
            "MusicValue", [](G& g, int) -> float& { return g.m_fMusicVolume; }, 0.5f);
        addFloat(
            "FXValue", [](G& g, int) -> float& { return g.m_fFXVolume; }, 0.5f);
        addFloat(
            "Difficulty", [](G& g, int) -> float& { return g.m_fDifficulty; }, 0.0f);

        // Best scores have no upper bound of their own; their sum is held
        // at the largest int instead (sumOfBestScores).
        for (int i = 0; i < LEVEL_COUNT; ++i)
            addInt(
                numberedKey("Level%02dScore", i + 1), Group::Progress, i,
                [](G& g, int n) -> int& { return g.m_nLevelScore[n]; }, 0, 0, INT_MAX);
        addInt(
            "LevelUnlock", Group::Progress, 0, [](G& g, int) -> int& { return g.m_nLevelUnlock; },
            0, 0, LAST_UNLOCK_LEVEL);
        for (int i = 0; i < PLAYER_KIND_COUNT; ++i)
            addInt(
                numberedKey("Plane%02dLevelUnlock", i), Group::Progress, i,
                [](G& g, int n) -> int& { return g.m_vPlaneLevelUnlock[n]; }, 0, 0,
                LAST_UNLOCK_LEVEL);
        addInt(
            "PlaneUnlock", Group::Progress, 0, [](G& g, int) -> int& { return g.m_nPlaneUnlock; },
            0, 0, PLAYER_KIND_COUNT - 1);
        return k;
    }();
    return keys;
}

void CGlobalData::writeSetting(const SettingKey& key) {
    eng::Settings& s = store();
    if (const auto* b = std::get_if<SettingKey::Bool>(&key.value))
        s.setBool(key.key, b->field(*this, key.index));
    else if (const auto* i = std::get_if<SettingKey::Int>(&key.value))
        s.setInt(key.key, i->field(*this, key.index));
    else if (const auto* f = std::get_if<SettingKey::Float>(&key.value))
        s.setFloat(key.key, f->field(*this, key.index));
}

void CGlobalData::readSetting(const SettingKey& key) {
    // A missing key reads as its type's zero.
    const eng::Settings& s = store();
    if (const auto* b = std::get_if<SettingKey::Bool>(&key.value))
        b->field(*this, key.index) = s.getBool(key.key, false);
    else if (const auto* i = std::get_if<SettingKey::Int>(&key.value))
        i->field(*this, key.index) = validated(key.key, s.getInt(key.key, 0), i->lo, i->hi);
    else if (const auto* f = std::get_if<SettingKey::Float>(&key.value))
        f->field(*this, key.index) =
            validated(key.key, s.getFloat(key.key, 0.0f), f->lo, f->hi, f->firstRun);
}

void CGlobalData::writeSettings(SettingKey::Group group) {
    for (const SettingKey& key : settingKeys())
        if (key.group == group)
            writeSetting(key);
}

void CGlobalData::writeSetting(const std::string& name) {
    for (const SettingKey& key : settingKeys())
        if (key.key == name) {
            writeSetting(key);
            return;
        }
}
