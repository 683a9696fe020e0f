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
#include <optional>

namespace {

using Group = SettingKey::Group;

std::string numberedKey(const char* format, int number) {
    char key[32];
    std::snprintf(key, sizeof key, format, number);
    return key;
}

// A damaged or hand-edited file must not break the game: a value outside its
// key's range (or a fraction where a whole number belongs) is brought to the
// nearest bound, and one that is no number at all takes the first-run value,
// each with one line naming the key; values in range are kept exactly as
// stored. A missing key reads as zero.
double validated(const eng::Settings& s, const std::string& key, double lo, double hi,
                 double firstRun, bool whole) {
    if (!s.hasKey(key))
        return std::clamp(0.0, lo, hi);
    const std::optional<double> stored = s.getNumber(key);
    if (!stored) {
        eng::log("settings: %s is not a number (damaged or edited file); using %.15g", key.c_str(),
                 firstRun);
        return firstRun;
    }
    const double n = *stored;
    if (n >= lo && n <= hi && (!whole || std::trunc(n) == n))
        return n;
    const double used = std::isnan(n) ? firstRun : std::clamp(whole ? std::trunc(n) : n, lo, hi);
    eng::log("settings: %s = %.15g is outside %.15g..%.15g%s (damaged or edited file); using %.15g",
             key.c_str(), n, lo, hi, whole ? " or not whole" : "", used);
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
        i->field(*this, key.index) =
            static_cast<int>(validated(s, key.key, i->lo, i->hi, i->firstRun, true));
    else if (const auto* f = std::get_if<SettingKey::Float>(&key.value))
        f->field(*this, key.index) =
            static_cast<float>(validated(s, key.key, f->lo, f->hi, f->firstRun, false));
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
