/*
 * Packs battle records into a byte string and unpacks them again, each as a step difference, a
 * code byte and the values that code calls for. Touch points and tilt readings are stored against
 * earlier ones, so a record can be read only after those before it. append() moves a context along
 * as it writes, and readReplayRecord() must take its own through the same states. CReplayCursor
 * walks that reader over records held in memory and stops at the first it cannot decode.
 */
#include "replay/ReplayRecords.h"

#include "replay/ReplayBytes.h"

#include <cmath>

namespace {

// The order here sets the code bytes in the file: moving an entry would change how existing
// recordings are read, so new kinds go at the end.
enum RECORD_CODE : uint8_t {
    CODE_BEGAN,
    CODE_MOVED,
    CODE_ENDED,
    CODE_CANCELLED,
    CODE_TILT,
    CODE_KEY,
    CODE_BACKGROUND,
    CODE_FOREGROUND,
    CODE_HASH,
};

/// A step written as a difference this large went back: the writer's
/// 32-bit difference wrapped.
constexpr uint64_t BACKWARDS = 1ULL << 31;

// Its own inverse, so writer and reader share it. The double 1.0 has the bits 0x3FF0000000000000,
// which become the small number 0xF03F.
uint64_t byteSwap(uint64_t v) {
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i, v >>= 8)
        r = (r << 8) | (v & 0xff);
    return r;
}

/// The signed difference of two bit patterns, wrapped to 32 bits.
int64_t bitsDelta(uint32_t now, uint32_t before) {
    // The cast keeps a small step down small: 5 after 7 gives -2, not 4294967294. Adding it back
    // in 32 bits restores the exact pattern.
    return static_cast<int32_t>(now - before);
}

double predictedTime(const RECORD_CONTEXT& c) {
    return c.fTime + (c.fTime - c.fTimeBefore);
}

// Comes after predictedTime() on both sides, as it overwrites the two times the guess is made
// from.
void tookTime(RECORD_CONTEXT& c, double t) {
    c.fTimeBefore = c.fTime;
    c.fTime = t;
}

// A NaN fails these comparisons, so it is refused along with infinities and far-off points.
bool touchPointOk(eng::Vec2 p) {
    return std::fabs(p.x) <= MAX_TOUCH_COORDINATE && std::fabs(p.y) <= MAX_TOUCH_COORDINATE;
}

bool tiltOk(const eng::Acceleration& a) {
    return std::fabs(a.x) <= MAX_TILT && std::fabs(a.y) <= MAX_TILT && std::fabs(a.z) <= MAX_TILT &&
           a.timestamp >= 0 && a.timestamp <= MAX_TILT_TIME;
}

/// A finger's number: any the engine's int holds.
int touchId(CByteReader& r, bool& bad) {
    // An id out of range is only flagged, so that the caller can report a cut-short record first.
    const int64_t id = r.svarint();
    if (id < INT32_MIN || id > INT32_MAX) {
        bad = true;
        return 0;
    }
    return static_cast<int>(id);
}

std::string recordName(size_t index) {
    return "record " + std::to_string(index + 1);
}

// Writes all but the step, which append() has already put down. Only touches with a point and tilt
// readings change `prev`.
void writeRecord(CByteWriter& w, const REPLAY_RECORD& rec, RECORD_CONTEXT& prev) {
    using Type = eng::InputEvent::Type;
    switch (rec.nKind) {
    case REPLAY_RECORD::KIND_BACKGROUND:
        w.byte(CODE_BACKGROUND);
        return;
    case REPLAY_RECORD::KIND_FOREGROUND:
        w.byte(CODE_FOREGROUND);
        return;
    case REPLAY_RECORD::KIND_HASH:
        w.byte(CODE_HASH);
        w.fixed(rec.nHash, 4);
        return;
    case REPLAY_RECORD::KIND_INPUT:
        break;
    }
    const eng::InputEvent& e = rec.event;
    switch (e.type) {
    case Type::TouchBegan:
    case Type::TouchMoved:
    case Type::TouchEnded: {
        w.byte(e.type == Type::TouchBegan   ? CODE_BEGAN
               : e.type == Type::TouchMoved ? CODE_MOVED
                                            : CODE_ENDED);
        w.svarint(e.id);
        const uint32_t x = floatBits(e.point.x), y = floatBits(e.point.y);
        // One previous point serves all fingers, so with two fingers down a difference may run
        // from one to the other.
        w.svarint(bitsDelta(x, prev.nX));
        w.svarint(bitsDelta(y, prev.nY));
        prev.nX = x;
        prev.nY = y;
        return;
    }
    case Type::TouchCancelled:
        w.byte(CODE_CANCELLED);
        w.svarint(e.id);
        return;
    case Type::Acceleration: {
        w.byte(CODE_TILT);
        const double values[3] = {e.acceleration.x, e.acceleration.y, e.acceleration.z};
        for (int i = 0; i < 3; ++i) {
            const uint64_t bits = doubleBits(values[i]);
            // Byte-swapped first: readings of a few bits keep them high,
            // which the varint would otherwise write out in full.
            w.varint(byteSwap(bits ^ prev.vTilt[i]));
            prev.vTilt[i] = bits;
        }
        w.varint(doubleBits(e.acceleration.timestamp) ^ doubleBits(predictedTime(prev)));
        tookTime(prev, e.acceleration.timestamp);
        return;
    }
    case Type::Key:
        w.byte(CODE_KEY);
        w.byte(static_cast<uint8_t>(e.key));
        return;
    }
}

} // namespace

void CReplayRecords::append(const REPLAY_RECORD& rec) {
    CByteWriter w(m_strBytes);
    // Records come in step order; a later step is written as the difference.
    w.varint(static_cast<uint32_t>(rec.nStep - static_cast<uint32_t>(m_context.nStep)));
    m_context.nStep = rec.nStep;
    writeRecord(w, rec, m_context);
    ++m_nCount;
}

// Resets the context, so continueFrom() has to come after this call if more is to be appended;
// otherwise the next record would be written against step 0 and zeroed values.
void CReplayRecords::assign(std::string bytes, size_t count) {
    m_strBytes = std::move(bytes);
    m_nCount = count;
    m_context = RECORD_CONTEXT{};
}

// `at` moves only when a record is read whole, but `prev` and `rec` may already have changed when
// this returns false, so reading cannot resume with that context.
bool readReplayRecord(const std::string& bytes, size_t& at, size_t index, RECORD_CONTEXT& prev,
                      REPLAY_RECORD& rec, std::string& problem) {
    using Type = eng::InputEvent::Type;
    CByteReader r(bytes, at);
    auto cutShort = [&] {
        problem = "the records end in the middle of " + recordName(index);
        return false;
    };
    const uint64_t delta = r.varint();
    const uint8_t code = r.byte();
    if (r.failed())
        return cutShort();
    if (delta >= BACKWARDS) {
        problem = recordName(index) + " goes back to an earlier step";
        return false;
    }
    // Summed in 64 bits, so a total past the 32-bit range stays visible to the caller in
    // prev.nStep, while rec.nStep keeps just the low 32 bits.
    prev.nStep += delta;
    bool bad = false;
    rec = REPLAY_RECORD{};
    rec.nStep = static_cast<uint32_t>(prev.nStep);
    switch (code) {
    case CODE_BACKGROUND:
        rec.nKind = REPLAY_RECORD::KIND_BACKGROUND;
        break;
    case CODE_FOREGROUND:
        rec.nKind = REPLAY_RECORD::KIND_FOREGROUND;
        break;
    case CODE_HASH:
        rec.nKind = REPLAY_RECORD::KIND_HASH;
        rec.nHash = static_cast<uint32_t>(r.fixed(4));
        break;
    case CODE_BEGAN:
    case CODE_MOVED:
    case CODE_ENDED:
        rec.event.type = code == CODE_BEGAN   ? Type::TouchBegan
                         : code == CODE_MOVED ? Type::TouchMoved
                                              : Type::TouchEnded;
        rec.event.id = touchId(r, bad);
        prev.nX += static_cast<uint32_t>(r.svarint());
        prev.nY += static_cast<uint32_t>(r.svarint());
        rec.event.point = {bitsFloat(prev.nX), bitsFloat(prev.nY)};
        // After a failed read the point means nothing; the check below the switch then reports the
        // record as cut short.
        if (!r.failed() && !touchPointOk(rec.event.point)) {
            problem = recordName(index) + " holds a touch point no screen gives";
            return false;
        }
        break;
    case CODE_CANCELLED:
        rec.event.type = Type::TouchCancelled;
        rec.event.id = touchId(r, bad);
        break;
    case CODE_TILT: {
        rec.event.type = Type::Acceleration;
        double values[3];
        for (int i = 0; i < 3; ++i) {
            prev.vTilt[i] ^= byteSwap(r.varint());
            values[i] = bitsDouble(prev.vTilt[i]);
        }
        const double time = bitsDouble(r.varint() ^ doubleBits(predictedTime(prev)));
        tookTime(prev, time);
        rec.event.acceleration = {values[0], values[1], values[2], time};
        if (!r.failed() && !tiltOk(rec.event.acceleration)) {
            problem = recordName(index) + " holds a tilt reading no sensor gives";
            return false;
        }
        break;
    }
    case CODE_KEY: {
        const uint8_t key = r.byte();
        if (!r.failed() && key >= eng::KEY_CODE_COUNT) {
            problem =
                recordName(index) + " holds an unknown key (code " + std::to_string(key) + ")";
            return false;
        }
        rec.event.type = Type::Key;
        rec.event.key = static_cast<eng::KeyCode>(key);
        break;
    }
    default:
        problem = recordName(index) + " is of an unknown kind (code " + std::to_string(code) + ")";
        return false;
    }
    if (r.failed())
        return cutShort();
    if (bad) {
        problem = recordName(index) + " holds a touch no device gives";
        return false;
    }
    at = r.position();
    return true;
}

// Keeps a reference to the records' bytes, so `records` must outlive the cursor. The count is
// taken here: records appended later are not visited.
CReplayCursor::CReplayCursor(const CReplayRecords& records)
    : m_bytes(records.bytes()), m_count(records.size()) {
    read();
}

void CReplayCursor::advance() {
    if (m_index >= m_count)
        return;
    ++m_index;
    read();
}

// On failure the count shrinks to the index: if the record at index 4 of 9 is unreadable, m_count
// becomes 4, current() gives null and advance() does nothing more.
void CReplayCursor::read() {
    if (m_index >= m_count)
        return;
    std::string problem;
    // The reader checked every record; records built in memory may hold
    // anything, and end the reading where one cannot be read back.
    if (!readReplayRecord(m_bytes, m_at, m_index, m_context, m_record, problem))
        m_count = m_index;
}
