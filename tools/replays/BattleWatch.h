#pragma once
// What a recorded battle is kept for, told from the battle as it plays: a
// watch looks at the battle layer at the start of every frame, as a player
// looks at the screen, and notes the first frame at which the thing it looks
// for happened. The recorder checks a new recording shows it; the tests
// check the kept recording still does.

#include <cstdint>
#include <memory>

enum WATCH_KIND {
    WATCH_SEVENTH_BOSS_STAGE_TWO, ///< the seventh boss's second stage, past its central gun
    WATCH_ENDLESS_SECOND_BOSS,    ///< the endless mission's second boss beaten
    WATCH_HELD_ITEM_DOUBLE_TAP,   ///< a held item let go by a double tap
    WATCH_BOMB_ON_BOSS,           ///< a super bomb exploding on the boss
    WATCH_LASER_THROUGH_SHIELD,   ///< a laser hitting the fighter behind its shield
    WATCH_HELICOPTER_RAM,         ///< the fighter ramming a helicopter
};

class CBattleWatch {
public:
    /// Watches the battle of the running scene from the next frame on.
    explicit CBattleWatch(WATCH_KIND kind);
    ~CBattleWatch();
    CBattleWatch(const CBattleWatch&) = delete;
    CBattleWatch& operator=(const CBattleWatch&) = delete;

    bool seen() const;
    /// Frames since the watch began when it was first seen.
    uint64_t seenAt() const;
    /// What it looks for, as a sentence's object ("the seventh boss's second stage").
    static const char* describe(WATCH_KIND kind);

private:
    struct STATE;
    std::unique_ptr<STATE> m_state;
    int m_nHook = 0;
};
