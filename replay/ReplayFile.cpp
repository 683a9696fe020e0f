#include "replay/ReplayFile.h"

#include "engine/log.h"

#include "replay/ReplayBytes.h"
#include "replay/ReplayCompression.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

constexpr char MAGIC[4] = {'K', 'V', 'R', 'P'};
/// Bytes of the frame before the game version's text.
constexpr size_t FRAME_START = sizeof MAGIC + 2;
constexpr int MISSIONS = 8;
constexpr int FIGHTERS = 6;
constexpr int MAX_ENDLESS_BOSSES = 1000000;
constexpr int MAX_BOSS_ID = 16;
/// Seconds of battle the game-wide clock may have gathered: a year.
constexpr float MAX_GAME_TIME = 3.2e7f;
/// Every record takes at least a step and a code.
constexpr size_t MIN_RECORD_BYTES = 2;
/// Characters of a foreign game version a refusal quotes: a crafted one must
/// not add a line (a false verdict) or terminal controls to it.
constexpr size_t MAX_QUOTED_VERSION = 32;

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

/// A float read for a setting: finite and within [low, high], or `bad`.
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
    auto bounded = [&](int low, int high) {
        const int64_t v = r.svarint();
        if (v < low || v > high) {
            bad = true;
            return low;
        }
        return static_cast<int>(v);
    };
    s.nMission = bounded(1, MISSIONS);
    s.nFighter = bounded(0, FIGHTERS - 1);
    s.nPlayerPoint = bounded(0, CGlobalData::MAX_PLAYER_POINT);
    for (int* n : {&s.nPlayerSpeed, &s.nPlayerArmor, &s.nPlayerAttack, &s.nPlayerBouns})
        *n = bounded(0, CGlobalData::MAX_PROPERTY_POINT);
    s.nEndlessNum = bounded(0, MAX_ENDLESS_BOSSES);
    s.nEndlessBossID = bounded(0, MAX_BOSS_ID);
    const uint8_t flags = r.byte();
    if (flags >> 6)
        bad = true; // options this game does not have
    s.bTouchControl = flags & 1;
    s.bGravityControl = flags & 2;
    s.bRunControl = flags & 4;
    s.bDoubleControl = flags & 8;
    s.bAutoplay = flags & 16;
    s.bDesktopInput = flags & 32;
    s.fDifficulty = boundedFloat(r, 0.0f, 1.0f, bad);
    s.fGameTime = boundedFloat(r, 0.0f, MAX_GAME_TIME, bad);
    s.fDropTime = boundedFloat(r, 0.0f, MAX_GAME_TIME, bad);
    s.nRandomAtBuild = r.varint() & ((1ULL << 48) - 1);
    s.nRandomAtStart = r.varint() & ((1ULL << 48) - 1);
}

bool checkRecords(const REPLAY& replay, std::string& error, RECORD_CONTEXT& end);

/// Reads the payload's head and takes its records; false with `error`.
bool decodePayload(std::string payload, REPLAY& replay, std::string& error) {
    CByteReader r(payload);
    bool bad = false;
    readSetup(r, replay.setup, bad);
    const uint64_t steps = r.varint();
    const uint8_t end = replay.nFormat >= 2 ? r.byte() : uint8_t{END_STOPPED};
    const uint64_t count = r.varint();
    if (r.failed()) {
        error = "the replay is damaged (its set-up is cut short)";
        return false;
    }
    if (bad) {
        error = "the replay is damaged (a set-up the game cannot hold)";
        return false;
    }
    if (end >= END_COUNT) {
        error = "the replay is damaged (an unknown end, code " + std::to_string(end) + ")";
        return false;
    }
    if (steps > MAX_REPLAY_STEPS) {
        error = "the replay claims " + std::to_string(steps) + " steps; a battle holds at most " +
                std::to_string(MAX_REPLAY_STEPS) + " (two hours)";
        return false;
    }
    // Checked before the records are read: the count must fit both the
    // steps and the bytes that are left.
    if (count > (steps + 1) * MAX_RECORDS_PER_STEP || count > r.remaining() / MIN_RECORD_BYTES) {
        error = "the replay claims " + std::to_string(count) + " records for " +
                std::to_string(steps) + " steps in " + std::to_string(r.remaining()) + " bytes";
        return false;
    }
    replay.nSteps = static_cast<uint32_t>(steps);
    replay.nEnd = static_cast<REPLAY_END>(end);
    // The records stay as they are stored; the head goes, in place.
    payload.erase(0, r.position());
    replay.records.assign(std::move(payload), static_cast<size_t>(count));
    RECORD_CONTEXT afterLast;
    if (!checkRecords(replay, error, afterLast))
        return false;
    replay.records.continueFrom(afterLast);
    return true;
}

/// What the walk over the records found, for the checks of the end.
struct RECORDS_SEEN {
    uint64_t nNextHashDue = HASH_INTERVAL; ///< the first multiple without a hash
    size_t nHashes = 0;
    REPLAY_RECORD last, beforeLast;
    size_t nCount = 0;
};

bool walkRecords(const REPLAY& replay, RECORDS_SEEN& seen, RECORD_CONTEXT& context,
                 std::string& error) {
    const std::string& bytes = replay.records.bytes();
    size_t at = 0;
    for (size_t i = 0; i < replay.records.size(); ++i) {
        REPLAY_RECORD rec;
        if (!readReplayRecord(bytes, at, i, context, rec, error))
            return false;
        if (context.nStep > replay.nSteps) {
            error = "record " + std::to_string(i + 1) + " at step " +
                    std::to_string(context.nStep) + " lies after the last step (" +
                    std::to_string(replay.nSteps) + ")";
            return false;
        }
        if (rec.nKind == REPLAY_RECORD::KIND_HASH) {
            ++seen.nHashes;
            if (rec.nStep == seen.nNextHashDue)
                seen.nNextHashDue += HASH_INTERVAL;
        }
        seen.beforeLast = seen.last;
        seen.last = rec;
        ++seen.nCount;
    }
    if (at != bytes.size()) {
        error = "the replay is damaged (bytes after its last record)";
        return false;
    }
    return true;
}

bool isHashAt(const REPLAY_RECORD& rec, uint32_t step) {
    return rec.nKind == REPLAY_RECORD::KIND_HASH && rec.nStep == step;
}

} // namespace

// decodeReplay wants the recorded version to equal this string exactly, so changing it shuts out
// replays recorded under the old one.
const char* gameVersion() {
    return KORVANTA_VERSION;
}

bool checkReplay(const REPLAY& replay, std::string& error) {
    RECORD_CONTEXT end;
    return checkRecords(replay, error, end);
}

namespace {

/// checkReplay, and where reading the records ended.
bool checkRecords(const REPLAY& replay, std::string& error, RECORD_CONTEXT& context) {
    if (replay.nSteps > MAX_REPLAY_STEPS) {
        error = "the replay claims " + std::to_string(replay.nSteps) + " steps; a battle holds " +
                "at most " + std::to_string(MAX_REPLAY_STEPS) + " (two hours)";
        return false;
    }
    RECORDS_SEEN seen;
    if (!walkRecords(replay, seen, context, error))
        return false;
    if (seen.nHashes == 0) {
        error = "the replay holds no state hash: it cannot be verified";
        return false;
    }
    const uint32_t last = replay.nSteps;
    const bool legacy = replay.nFormat < 2;
    // The steps whose hash must be there: every interval up to the last
    // step, but the last one of a battle left (the hash there comes before
    // the input that left it) and of format 1's, whose last step is the one
    // after the battle was left.
    const bool left = legacy || replay.nEnd == END_LEFT;
    const uint64_t hashedUpTo = left && last > 0 ? last - 1 : last;
    if (seen.nNextHashDue <= hashedUpTo) {
        error = "the replay holds no state hash for step " + std::to_string(seen.nNextHashDue) +
                ": it cannot be verified";
        return false;
    }
    if (legacy)
        return true; // its end is found by playing it
    const bool ends = replay.nEnd == END_LEFT
                          ? seen.nCount >= 2 && isHashAt(seen.beforeLast, last) &&
                                seen.last.nKind == REPLAY_RECORD::KIND_INPUT &&
                                seen.last.nStep == last
                          : isHashAt(seen.last, last);
    if (!ends) {
        error = "the replay does not end with a state hash at its last step (" +
                std::to_string(last) + "): it cannot be verified";
        return false;
    }
    return true;
}

} // namespace

std::string replayPayload(const REPLAY& replay) {
    std::string payload;
    CByteWriter w(payload);
    writeSetup(w, replay.setup);
    w.varint(replay.nSteps);
    if (replay.nFormat >= 2)
        w.byte(replay.nEnd);
    w.varint(replay.records.size());
    payload += replay.records.bytes();
    return payload;
}

std::string frameReplayPayload(const std::string& payload, const std::string& version,
                               uint16_t format) {
    const std::string packed = compressReplayBytes(payload);
    std::string bytes;
    CByteWriter w(bytes);
    for (char c : MAGIC)
        w.byte(static_cast<uint8_t>(c));
    w.fixed(format, 2);
    w.text(version);
    w.fixed(payload.size(), 4);
    w.fixed(packed.size(), 4);
    // The stream's own check misses a flip in the padding of its last byte.
    w.fixed(replayCrc32(packed.data(), packed.size()), 4);
    return bytes + packed;
}

std::string encodeReplay(const REPLAY& replay) {
    return frameReplayPayload(replayPayload(replay), replay.strGameVersion, replay.nFormat);
}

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
    if (format != REPLAY_FORMAT && format != REPLAY_FORMAT_LEFT_AT_LAST_STEP) {
        error = "replay format version " + std::to_string(format) + ", this game reads versions " +
                std::to_string(REPLAY_FORMAT_LEFT_AT_LAST_STEP) + " to " +
                std::to_string(REPLAY_FORMAT);
        return false;
    }
    replay = REPLAY{};
    replay.nFormat = format;
    replay.strGameVersion = r.text();
    const uint32_t payloadSize = static_cast<uint32_t>(r.fixed(4));
    const uint32_t packedSize = static_cast<uint32_t>(r.fixed(4));
    const uint32_t crc = static_cast<uint32_t>(r.fixed(4));
    if (r.failed()) {
        error = "the replay is truncated";
        return false;
    }
    if (replay.strGameVersion != gameVersion()) {
        error = "recorded by Korvanta " +
                eng::logExcerpt(replay.strGameVersion, MAX_QUOTED_VERSION) + ", this is Korvanta " +
                gameVersion() + ": its battles may play differently";
        return false;
    }
    if (r.remaining() < packedSize) {
        error = "the replay is truncated";
        return false;
    }
    if (payloadSize > MAX_REPLAY_PAYLOAD) {
        error = "the replay claims " + std::to_string(payloadSize) +
                " bytes of records; a battle holds at most " + std::to_string(MAX_REPLAY_PAYLOAD);
        return false;
    }
    const char* packed = bytes.data() + r.position();
    if (r.remaining() > packedSize || replayCrc32(packed, packedSize) != crc) {
        error = "the replay is damaged";
        return false;
    }
    std::string payload;
    if (!uncompressReplayBytes(packed, packedSize, payloadSize, payload)) {
        error = "the replay is damaged (its records do not unpack to the size it gives)";
        return false;
    }
    return decodePayload(std::move(payload), replay, error);
}

namespace {

/// Six characters for a temporary name, drawn afresh for each try.
std::string randomSuffix() {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string s;
    for (int i = 0; i < 6; ++i)
        s += LETTERS[device() % (sizeof LETTERS - 1)];
    return s;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string systemError() {
    return std::strerror(errno);
}

/// A temporary file beside `path` of a name of its own, made here and now:
/// never an existing file or a link someone left in its place. -1 with
/// `error` when none can be made.
int openTemporary(const std::string& path, std::string& temporary, std::string& error) {
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = path + REPLAY_TEMPORARY_MARK + randomSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        error = "cannot write " + path + ": " + systemError();
    return fd;
}

} // namespace

bool canWriteReplayFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot write " + path + ": it is a folder";
        return false;
    }
    std::string temporary;
    const int fd = openTemporary(path, temporary, error);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(temporary.c_str());
    return true;
}

bool writeReplayFile(const std::string& path, const REPLAY& replay, std::string& error) {
    const std::string bytes = encodeReplay(replay);
    std::string temporary;
    const int fd = openTemporary(path, temporary, error);
    if (fd < 0)
        return false;
    // On the disk before it takes the name: a crash then leaves the whole file.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const std::string writeError = systemError();
    if (::close(fd) != 0 || !written) {
        error = "cannot write " + path + ": " + (written ? systemError() : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + systemError();
        ::unlink(temporary.c_str());
        return false;
    }
    // And the new name itself on the disk.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool readReplayFile(const std::string& path, REPLAY& replay, std::string& error) {
    // Not blocking: a named pipe or a device is refused below, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read " + path + (fd < 0 ? ": " + systemError() : ": not a file");
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The header's sizes are held to their limits as well; the file's own
    // size is held to them before a byte of it is read.
    const uint64_t headerMost = FRAME_START + 1 + 255 + 12;
    if (static_cast<uint64_t>(info.st_size) > MAX_REPLAY_FILE + headerMost) {
        ::close(fd);
        error = path + ": " + std::to_string(info.st_size) +
                " bytes, more than any battle's replay (" + std::to_string(MAX_REPLAY_FILE) + ")";
        return false;
    }
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    if (!decodeReplay(bytes, replay, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
