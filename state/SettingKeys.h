#pragma once
// One row per settings-store key of the game state: its name, type, first-run
// value, valid range and the field it holds. Start-up, saving and the checks
// of loaded values all loop over these rows.

#include <string>
#include <variant>

class CGlobalData;

struct SettingKey {
    /// Which save operation writes the key.
    enum class Group {
        Fighter,  // upgrade points and their distribution (saveFighterConfigure)
        Option,   // sound, difficulty and control modes (setOption)
        Progress, // unlocks, best scores, earned points (setLevelID, setRewardByLevel)
    };
    struct Bool {
        bool& (*field)(CGlobalData&, int index);
        bool firstRun;
    };
    struct Int {
        int& (*field)(CGlobalData&, int index);
        int firstRun;
        int lo, hi; // a loaded value outside is brought back inside
    };
    struct Float {
        float& (*field)(CGlobalData&, int index);
        float firstRun; // also replaces a loaded value that is not a number
        float lo, hi;
    };

    std::string key;
    Group group;
    int index; // element of a numbered family ("Level03Score" is 2); 0 otherwise
    std::variant<Bool, Int, Float> value;
};
