#pragma once
// The records of a recorded battle, held as the file holds them: a few bytes
// each (the step as the difference from the last record's, a code, touch
// points and tilt readings stored against the previous ones), appended in
// order while the battle is recorded and read back in order by a cursor
// while it plays. A two-hour battle takes a few megabytes, recorded or read.

#include "engine/input.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// One thing that happened at a step of the battle (frames since its first
/// one, paused frames included), in the order it happened.
struct REPLAY_RECORD {
    enum KIND : uint8_t {
        KIND_INPUT = 0,      ///< `event` reached the input dispatcher
        KIND_BACKGROUND = 1, ///< the app went to the background
        KIND_FOREGROUND = 2, ///< and came back
        KIND_HASH = 3,       ///< the state hash at this point of the step
    };
    uint32_t nStep = 0;
    KIND nKind = KIND_INPUT;
    eng::InputEvent event; ///< KIND_INPUT only
    uint32_t nHash = 0;    ///< KIND_HASH only
};

/// What a device can report, and so what a record may hold: touch points
/// in design points (a captured mouse may leave the window, but not the
/// largest screens), tilt in g (phone sensors stop at 16 g), and the
/// sensor's clock in seconds since the program started.
constexpr float MAX_TOUCH_COORDINATE = 100000.0f;
constexpr double MAX_TILT = 64.0;
constexpr double MAX_TILT_TIME = 1.0e9;

/// Where the previous records of their kind left the stored values (a
/// touch point is stored as the difference of its bits from the last one, a
/// tilt reading as the XOR of its bits with the last, its time stamp against
/// the one the last two foretell).
struct RECORD_CONTEXT {
    uint32_t nX = 0, nY = 0;
    uint64_t vTilt[3] = {};
    double fTime = 0, fTimeBefore = 0;
    uint64_t nStep = 0;
};

class CReplayRecords {
public:
    /// Appends `rec`, which must not come before the last record's step.
    void append(const REPLAY_RECORD& rec);
    size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    /// The records as the file stores them.
    const std::string& bytes() const { return m_strBytes; }
    /// Takes `bytes` holding `count` records, as the file reader checked
    /// them; appending goes on after the last, where reading them ended
    /// with `end`.
    void assign(std::string bytes, size_t count);
    void continueFrom(const RECORD_CONTEXT& end) { m_context = end; }
    void clear() { *this = CReplayRecords(); }

private:
    std::string m_strBytes;
    size_t m_nCount = 0;
    RECORD_CONTEXT m_context;
};

/// Reads the records of `records` in order.
class CReplayCursor {
public:
    explicit CReplayCursor(const CReplayRecords& records);
    /// The record at the cursor, or null past the last one.
    const REPLAY_RECORD* current() const { return m_index < m_count ? &m_record : nullptr; }
    void advance();
    /// Records passed so far.
    size_t index() const { return m_index; }

private:
    void read();

    const std::string& m_bytes;
    size_t m_count;
    size_t m_at = 0;
    size_t m_index = 0;
    RECORD_CONTEXT m_context;
    REPLAY_RECORD m_record;
};

/// Reads the record at `at` of `bytes`, the `index`th, moving `at` past it
/// and `context` along. False with one line in `problem` when it is cut
/// short, of an unknown kind or code, or holds a value no device reports
/// (steps are checked by the caller: the record's step is context.nStep).
bool readReplayRecord(const std::string& bytes, size_t& at, size_t index, RECORD_CONTEXT& context,
                      REPLAY_RECORD& record, std::string& problem);
