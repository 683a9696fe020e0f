/*
 * Turns a replay into bytes and back, and keeps those bytes in a file. Writing packs the set-up,
 * the step count and the records into a payload, compresses it and puts a header with versions,
 * sizes and a CRC in front; reading checks the header before it unpacks and parses. The payload
 * carries no field names, so each write function and its read function must handle the same fields
 * in the same order. Records are stored as differences from earlier ones, so both sides go through
 * the list from its start with a PREVIOUS that changes in step.
 */
#include "replay/ReplayFile.h"

#include "replay/ReplayCompression.h"
#include "state/GlobalData.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr char MAGIC[4] = {'K', 'V', 'R', 'P'};
// decodeReplay accepts this number alone. A change to the field order, a field's encoding or the
// INPUT_CODE values needs a new one, or files of the old layout would be parsed as the new.
constexpr uint16_t FORMAT_VERSION = 1;
/// More than any battle records (an hour of touches every frame is a few
/// MB); a size beyond it was damaged, and is not allocated.
constexpr uint32_t MAX_PAYLOAD = 64u << 20;
// Missions count from 1 up to and including this, fighters from 0 to FIGHTERS - 1. Only readSetup
// applies these limits; writeSetup stores what it is given.
constexpr int MISSIONS = 8;
constexpr int FIGHTERS = 6;
constexpr int MAX_ENDLESS_BOSSES = 1000000;
constexpr int MAX_BOSS_ID = 16;
/// Seconds of battle the game-wide clock may have gathered: a year.
constexpr float MAX_GAME_TIME = 3.2e7f;

// --- Writing -------------------------------------------------------------------

class CByteWriter {
public:
    void byte(uint8_t b) { m_str.push_back(static_cast<char>(b)); }
    // Lowest byte first, whatever the machine's own byte order: format version 1 in two bytes
    // becomes 01 00.
    void fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest first, with the top bit set on every byte but the last. 300
    // becomes AC 02: its low seven bits 2C with the top bit set, then 300 >> 7 = 2.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<uint8_t>(v));
    }
    /// Signed, small either way: zigzag.
    void svarint(int64_t v) {
        // The shift by 63 gives all ones for a negative number and flips the doubled value: 0, -1,
        // 1, -2 become 0, 1, 2, 3. A plain cast would make -1 a ten-byte varint.
        varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    // The length takes one byte, so the text may have at most 255 bytes.
    void text(const std::string& s) {
        byte(static_cast<uint8_t>(s.size()));
        m_str.append(s, 0, 255);
    }
    const std::string& bytes() const { return m_str; }

private:
    std::string m_str;
};

// --- Reading ---------------------------------------------------------------------

/// Reads from a byte string; any read past the end sets the failure flag
/// and gives zeros, so a caller checks once at the end.
class CByteReader {
public:
    // Keeps a reference, not a copy: the string must outlive the reader.
    explicit CByteReader(const std::string& s, size_t at = 0) : m_str(s), m_at(at) {}
    uint8_t byte() {
        if (m_at >= m_str.size()) {
            m_bFailed = true;
            return 0;
        }
        return static_cast<uint8_t>(m_str[m_at++]);
    }
    uint64_t fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(byte()) << (8 * i);
        return v;
    }
    // Past the end byte() gives 0, which has no continuation bit, so the loop stops there with the
    // failure flag already set.
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = byte();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        m_bFailed = true; // more than ten bytes: not a number we wrote
        return 0;
    }
    int64_t svarint() {
        const uint64_t v = varint();
        // Undoes the zigzag: for 3, 3 >> 1 is 1 and the odd bit gives -1, all ones; 1 ^ -1 is -2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    /// A varint that must lie in [low, high].
    int bounded(int64_t low, int64_t high) {
        const int64_t v = svarint();
        // The number is in zigzag form, so its writer must be svarint, not varint. Out of range it
        // gives `low`, which keeps the result within the limits until the caller looks at
        // failed().
        if (v < low || v > high) {
            m_bFailed = true;
            return static_cast<int>(low);
        }
        return static_cast<int>(v);
    }
    std::string text() {
        const size_t n = byte();
        // A length reaching past the end fails the read as a whole and leaves the position after
        // the length byte; no partial text is returned.
        if (m_at + n > m_str.size()) {
            m_bFailed = true;
            return {};
        }
        std::string s = m_str.substr(m_at, n);
        m_at += n;
        return s;
    }
    bool failed() const { return m_bFailed; }
    bool atEnd() const { return m_at == m_str.size(); }
    size_t position() const { return m_at; }
    size_t remaining() const { return m_str.size() - m_at; }

private:
    const std::string& m_str;
    size_t m_at;
    bool m_bFailed = false;
};

// Floats and doubles are stored as their bit patterns, so a value comes back exact to the last
// bit, with no rounding through text.
uint32_t floatBits(float f) {
    return std::bit_cast<uint32_t>(f);
}
float bitsFloat(uint64_t bits) {
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}
uint64_t doubleBits(double d) {
    return std::bit_cast<uint64_t>(d);
}
double bitsDouble(uint64_t bits) {
    return std::bit_cast<double>(bits);
}
// Reverses the eight bytes and is its own inverse, so the reader uses it too. The double 1.0,
// 3FF0000000000000 in hex, becomes F03F: three varint bytes instead of nine.
uint64_t byteSwap(uint64_t v) {
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i, v >>= 8)
        r = (r << 8) | (v & 0xff);
    return r;
}

// The payload starts with the set-up, in this order (reading follows it).
void writeSetup(CByteWriter& w, const REPLAY_SETUP& s) {
    // Zigzag numbers, since readSetup takes them back through bounded().
    for (int n : {s.nMission, s.nFighter, s.nPlayerPoint, s.nPlayerSpeed, s.nPlayerArmor,
                  s.nPlayerAttack, s.nPlayerBouns, s.nEndlessNum, s.nEndlessBossID})
        w.svarint(n);
    // One bit per switch, matched by the masks in readSetup: touch control and autoplay alone give
    // 1 + 16 = 17.
    w.byte(static_cast<uint8_t>(s.bTouchControl | s.bGravityControl << 1 | s.bRunControl << 2 |
                                s.bDoubleControl << 3 | s.bAutoplay << 4 | s.bDesktopInput << 5));
    w.fixed(floatBits(s.fDifficulty), 4);
    w.fixed(floatBits(s.fGameTime), 4);
    w.fixed(floatBits(s.fDropTime), 4);
    w.varint(s.nRandomAtBuild);
    w.varint(s.nRandomAtStart);
}

/// A float read for a setting: finite and within [low, high], or the read fails.
float boundedFloat(CByteReader& r, float low, float high, bool& bad) {
    const float f = bitsFloat(r.fixed(4));
    // Written as a negation so that NaN is refused as well: every comparison with it is false, and
    // `f < low || f > high` would let it through.
    if (!(f >= low && f <= high))
        bad = true;
    return f;
}

// Everything is checked against what the game itself can hold: a replay
// passes these values straight into the battle.
void readSetup(CByteReader& r, REPLAY_SETUP& s, bool& bad) {
    s.nMission = r.bounded(1, MISSIONS);
    s.nFighter = r.bounded(0, FIGHTERS - 1);
    s.nPlayerPoint = r.bounded(0, CGlobalData::MAX_PLAYER_POINT);
    for (int* n : {&s.nPlayerSpeed, &s.nPlayerArmor, &s.nPlayerAttack, &s.nPlayerBouns})
        *n = r.bounded(0, CGlobalData::MAX_PROPERTY_POINT);
    s.nEndlessNum = r.bounded(0, MAX_ENDLESS_BOSSES);
    s.nEndlessBossID = r.bounded(0, MAX_BOSS_ID);
    const uint8_t flags = r.byte();
    s.bTouchControl = flags & 1;
    s.bGravityControl = flags & 2;
    s.bRunControl = flags & 4;
    s.bDoubleControl = flags & 8;
    s.bAutoplay = flags & 16;
    s.bDesktopInput = flags & 32;
    s.fDifficulty = boundedFloat(r, 0.0f, 1.0f, bad);
    s.fGameTime = boundedFloat(r, 0.0f, MAX_GAME_TIME, bad);
    s.fDropTime = boundedFloat(r, 0.0f, MAX_GAME_TIME, bad);
    // Only the low 48 bits are kept; higher ones are dropped without failing the read.
    s.nRandomAtBuild = r.varint() & ((1ULL << 48) - 1);
    s.nRandomAtStart = r.varint() & ((1ULL << 48) - 1);
}

/// What the previous records of their kind held. A touch point is stored as
/// the difference of its bits from the last one (a small move of a float is
/// a small difference), a tilt reading as the XOR of its bits with the last,
/// and its time stamp against the one the last two foretell (they come at
/// the frame step).
struct PREVIOUS {
    // One last point for all touches, whatever their id. Both sides start from zero, so the first
    // touch carries its full bit pattern; a cancelled touch has no point and leaves this alone.
    uint32_t nX = 0, nY = 0;
    uint64_t vTilt[3] = {};
    double fTime = 0, fTimeBefore = 0;
    // Last time plus last interval: after 1.0 and 1.5 it foretells 2.0. Writer and reader must
    // compute it identically, as the stored XOR only makes sense against the same bits.
    double predictedTime() const { return fTime + (fTime - fTimeBefore); }
    void tookTime(double t) {
        fTimeBefore = fTime;
        fTime = t;
    }
};

/// The signed difference of two bit patterns, wrapped to 32 bits.
int64_t bitsDelta(uint32_t now, uint32_t before) {
    // Unsigned subtraction wraps, and the reader's unsigned addition wraps back, so any pair of
    // patterns survives. From 100.0f to 101.0f the difference is 0x20000, three bytes as a zigzag
    // varint.
    return static_cast<int32_t>(now - before);
}

// These values are stored in the file, apart from the numbering of the record kinds and event
// types in memory. Inserting or reordering codes changes the meaning of existing files.
enum INPUT_CODE : uint8_t {
    CODE_BEGAN,
    CODE_MOVED,
    CODE_ENDED,
    CODE_CANCELLED,
    CODE_TILT,
    CODE_KEY,
    CODE_BACKGROUND,
    CODE_FOREGROUND,
    CODE_HASH,
    CODE_COUNT
};

// Writes the code byte and then the fields that code calls for. The step is not among them:
// encodePayload puts it in front.
void writeRecord(CByteWriter& w, const REPLAY_RECORD& rec, PREVIOUS& prev) {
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
        // A reading that comes exactly when foretold gives 0, a single byte. The prediction must
        // be taken before tookTime() moves it on.
        w.varint(doubleBits(e.acceleration.timestamp) ^ doubleBits(prev.predictedTime()));
        prev.tookTime(e.acceleration.timestamp);
        return;
    }
    case Type::Key:
        w.byte(CODE_KEY);
        w.byte(static_cast<uint8_t>(e.key));
        return;
    }
}

// Mirror of writeRecord. False means an unknown code or key; a read past the end shows only in
// r.failed(), so the caller must check both.
bool readRecord(CByteReader& r, REPLAY_RECORD& rec, PREVIOUS& prev) {
    using Type = eng::InputEvent::Type;
    const uint8_t code = r.byte();
    rec.nKind = REPLAY_RECORD::KIND_INPUT;
    rec.event = {};
    switch (code) {
    case CODE_BACKGROUND:
        rec.nKind = REPLAY_RECORD::KIND_BACKGROUND;
        return true;
    case CODE_FOREGROUND:
        rec.nKind = REPLAY_RECORD::KIND_FOREGROUND;
        return true;
    case CODE_HASH:
        rec.nKind = REPLAY_RECORD::KIND_HASH;
        rec.nHash = static_cast<uint32_t>(r.fixed(4));
        return true;
    case CODE_BEGAN:
    case CODE_MOVED:
    case CODE_ENDED:
        rec.event.type = code == CODE_BEGAN   ? Type::TouchBegan
                         : code == CODE_MOVED ? Type::TouchMoved
                                              : Type::TouchEnded;
        rec.event.id = r.bounded(INT32_MIN, INT32_MAX);
        // Adds the difference to the stored bits modulo 2^32, so a negative one works through the
        // cast, and leaves the new point for the next touch.
        prev.nX += static_cast<uint32_t>(r.svarint());
        prev.nY += static_cast<uint32_t>(r.svarint());
        rec.event.point = {bitsFloat(prev.nX), bitsFloat(prev.nY)};
        return true;
    case CODE_CANCELLED:
        rec.event.type = Type::TouchCancelled;
        rec.event.id = r.bounded(INT32_MIN, INT32_MAX);
        return true;
    case CODE_TILT: {
        rec.event.type = Type::Acceleration;
        double values[3];
        for (int i = 0; i < 3; ++i) {
            // Swapping back gives the XOR with the last reading; applying it to the stored bits
            // yields the new reading and updates `prev` in one step.
            prev.vTilt[i] ^= byteSwap(r.varint());
            values[i] = bitsDouble(prev.vTilt[i]);
        }
        const double time = bitsDouble(r.varint() ^ doubleBits(prev.predictedTime()));
        prev.tookTime(time);
        rec.event.acceleration = {values[0], values[1], values[2], time};
        return true;
    }
    case CODE_KEY: {
        const uint8_t key = r.byte();
        // Checked before the cast, so that a damaged byte doesn't become a key code above Other.
        if (key > static_cast<uint8_t>(eng::KeyCode::Other))
            return false;
        rec.event.type = Type::Key;
        rec.event.key = static_cast<eng::KeyCode>(key);
        return true;
    }
    default:
        return false;
    }
}

std::string encodePayload(const REPLAY& replay) {
    CByteWriter w;
    writeSetup(w, replay.setup);
    w.varint(replay.nSteps);
    w.varint(replay.vRecords.size());
    PREVIOUS prev;
    uint32_t step = 0;
    for (const REPLAY_RECORD& rec : replay.vRecords) {
        // Steps 5, 5, 9 are stored as 5, 0, 4. None may lie beyond nSteps, or decodePayload
        // refuses the payload.
        w.varint(rec.nStep - step); // records come in step order
        step = rec.nStep;
        writeRecord(w, rec, prev);
    }
    return w.bytes();
}

// Fills `replay` as it goes, so after a false return it may hold part of the damaged data and must
// not be used.
bool decodePayload(const std::string& payload, REPLAY& replay) {
    CByteReader r(payload);
    bool bad = false;
    readSetup(r, replay.setup, bad);
    const uint64_t steps = r.varint();
    const uint64_t count = r.varint();
    // Every record takes at least two bytes: a count beyond that is damage.
    if (bad || r.failed() || steps > UINT32_MAX || count > r.remaining() / 2)
        return false;
    // Only now is `count` fit for reserve(): with 100 bytes left it can be 50 at most, so a
    // damaged count can't ask for a huge allocation.
    replay.nSteps = static_cast<uint32_t>(steps);
    replay.vRecords.clear();
    replay.vRecords.reserve(static_cast<size_t>(count));
    PREVIOUS prev;
    uint64_t step = 0;
    for (uint64_t i = 0; i < count; ++i) {
        REPLAY_RECORD rec;
        step += r.varint();
        // Stops at the first bad record, since each later one builds on the step and values before
        // it.
        if (step > replay.nSteps || !readRecord(r, rec, prev) || r.failed())
            return false;
        rec.nStep = static_cast<uint32_t>(step);
        replay.vRecords.push_back(rec);
    }
    // Bytes left over after the last record count as damage too.
    return !r.failed() && r.atEnd();
}

} // namespace

// decodeReplay wants the recorded version to equal this string exactly, so changing it shuts out
// replays recorded under the old one.
const char* gameVersion() {
    return KORVANTA_VERSION;
}

// The header is the magic, two bytes of format version, the game version with its length byte,
// then payload size, packed size and CRC at four bytes each. A five-character version makes it 4 +
// 2 + 6 + 12 = 24 bytes, followed directly by the zlib stream.
std::string encodeReplay(const REPLAY& replay) {
    const std::string payload = encodePayload(replay);
    const std::string packed = compressReplayBytes(payload);

    CByteWriter w;
    for (char c : MAGIC)
        w.byte(static_cast<uint8_t>(c));
    w.fixed(FORMAT_VERSION, 2);
    w.text(replay.strGameVersion);
    w.fixed(payload.size(), 4);
    w.fixed(packed.size(), 4);
    // The stream's own check misses a flip in the padding of its last byte.
    w.fixed(replayCrc32(packed.data(), packed.size()), 4);
    return w.bytes() + packed;
}

// Runs from the cheapest check to the dearest and sets `error` on every false return. `replay` is
// written along the way, so its content counts only when the result is true.
bool decodeReplay(const std::string& bytes, REPLAY& replay, std::string& error) {
    if (bytes.size() < sizeof MAGIC || bytes.compare(0, sizeof MAGIC, MAGIC, sizeof MAGIC) != 0) {
        error = "not a Korvanta replay";
        return false;
    }
    CByteReader r(bytes, sizeof MAGIC);
    const uint16_t format = static_cast<uint16_t>(r.fixed(2));
    if (r.failed()) {
        error = "the replay is truncated";
        return false;
    }
    // Comes before the rest of the header is read, because another format may lay out those fields
    // differently.
    if (format != FORMAT_VERSION) {
        error = "replay format version " + std::to_string(format) + ", this game reads version " +
                std::to_string(FORMAT_VERSION);
        return false;
    }
    replay.strGameVersion = r.text();
    const uint32_t payloadSize = static_cast<uint32_t>(r.fixed(4));
    const uint32_t packedSize = static_cast<uint32_t>(r.fixed(4));
    const uint32_t crc = static_cast<uint32_t>(r.fixed(4));
    if (r.failed()) {
        error = "the replay is truncated";
        return false;
    }
    // Compared before the sizes and the CRC, so a file from another game version is reported as
    // such even if its stream is damaged.
    if (replay.strGameVersion != gameVersion()) {
        error = "recorded by Korvanta " + replay.strGameVersion + ", this is Korvanta " +
                gameVersion() + ": its battles may play differently";
        return false;
    }
    if (r.remaining() < packedSize) {
        error = "the replay is truncated";
        return false;
    }
    // At least packedSize bytes follow from here, so the CRC and the unpacking stay inside
    // `bytes`. Extra bytes are refused next, as is a payload size above the cap, because
    // uncompressReplayBytes allocates that size before it unpacks.
    const char* packed = bytes.data() + r.position();
    if (r.remaining() > packedSize || payloadSize > MAX_PAYLOAD ||
        replayCrc32(packed, packedSize) != crc) {
        error = "the replay is damaged";
        return false;
    }
    std::string payload;
    if (!uncompressReplayBytes(packed, packedSize, payloadSize, payload) ||
        !decodePayload(payload, replay)) {
        error = "the replay is damaged";
        return false;
    }
    return true;
}

// Writes beside the target and renames at the end, so a failed write leaves an existing replay at
// `path` as it was. The temporary file is in the same directory, which lets the rename replace the
// target without copying.
bool writeReplayFile(const std::string& path, const REPLAY& replay, std::string& error) {
    const std::string bytes = encodeReplay(replay);
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes out buffered bytes so that a full disk shows in the check below. A failed open is
        // caught there too, as it leaves the stream in a failed state.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    // The block above has closed the stream by now; Windows would refuse to rename a file that is
    // still open for writing.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool readReplayFile(const std::string& path, REPLAY& replay, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream content;
    // An empty file leaves `content` empty, and decodeReplay turns it away at the magic.
    content << in.rdbuf();
    if (!decodeReplay(content.str(), replay, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
