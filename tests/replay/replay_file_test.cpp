// The replay file: what goes in comes out bit for bit, every key, button and
// kind of input among it; a file that is truncated, damaged or of another
// version is refused with one clear line, and so is one whose values no
// device gives or whose sizes no battle reaches, before anything is
// allocated for them.

#include "replay/ReplayFile.h"
#include "replay/replay_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using Type = eng::InputEvent::Type;
using eng::KeyCode;

// The fields not set here keep their defaults. expectSameRecords compares those too, so a touch
// has to come back from the decoder with the same default key and acceleration it went in with.
eng::InputEvent touch(Type type, int id, eng::Vec2 p) {
    eng::InputEvent e;
    e.type = type;
    e.id = id;
    e.point = p;
    return e;
}

eng::InputEvent key(KeyCode code) {
    eng::InputEvent e;
    e.type = Type::Key;
    e.key = code;
    return e;
}

// `t` is the reading's own timestamp and is not tied to the step of the record that carries it:
// sampleReplay puts two readings in step 61, stamped 61/60 and 62/60.
eng::InputEvent tilt(double x, double y, double z, double t) {
    eng::InputEvent e;
    e.type = Type::Acceleration;
    e.acceleration = {x, y, z, t};
    return e;
}

// The braces fill the record by position, so the order here has to follow the fields of
// REPLAY_RECORD. The empty event and the zero hash are compared after a round trip as well.
REPLAY_RECORD away(uint32_t step, REPLAY_RECORD::KIND kind) {
    return {step, kind, {}, 0};
}

// The version must be the running game's own, since decodeReplay refuses a replay recorded by
// another one. The callers pass the step of their last record as `steps`, 130 and 10.
REPLAY emptyReplay(uint32_t steps) {
    REPLAY replay;
    replay.strGameVersion = gameVersion();
    replay.nSteps = steps;
    return replay;
}

/// A little of everything a battle records, with awkward numbers; it ends
/// with its state hashes as a stopped recording does.
REPLAY sampleReplay() {
    // 130 is also the step of the last hash below; the hashes stand at 60, 120 and at this end.
    REPLAY replay = emptyReplay(130);
    REPLAY_SETUP& s = replay.setup;
    // Several values sit right at the edge of what the decoder accepts: mission 8, fighter 5,
    // speed 20 and armor 0 pass, while ASetUpTheGameCannotHoldIsRefused expects 9, 6, 21 and -1 to
    // be refused. Moving a limit means changing both places.
    s.nMission = 8;
    s.nFighter = 5;
    s.nPlayerPoint = 3;
    s.nPlayerSpeed = 20;
    s.nPlayerArmor = 0;
    s.nPlayerAttack = 7;
    s.nPlayerBouns = 11;
    // 0.3 has no exact binary form, so a detour through rounded text or another width could change
    // its last bits, which the bitwise comparison would show.
    s.fDifficulty = 0.3f;
    s.bTouchControl = false;
    s.bGravityControl = true;
    s.bDoubleControl = true;
    s.bDesktopInput = true;
    // Both random states are 48 bits wide, twelve hex digits, so a field cut to 32 bits would lose
    // the upper part. They differ from each other so that a swap of the two shows.
    s.nRandomAtBuild = 0xfedcba987654ULL;
    s.nRandomAtStart = 0x123456789abcULL;
    s.fGameTime = 1234.5678f;
    s.fDropTime = 1229.0001f;
    s.nEndlessNum = 4;
    s.nEndlessBossID = 6;
    // Steps never go back in this list, but several records share one, as at 0, 1, 60, 61 and 110,
    // so the order within a step has to survive too. The numbers are picked to catch lossy
    // storage: -0.0f equals 0.0f under ==, nextafter(800, 0) is the largest float below 800 and
    // would round up to it, and the second record moves the touch by nothing at all.
    test::setRecords(
        replay,
        {
            test::inputRecord(0, touch(Type::TouchBegan, 0, {240.25f, 110.0f})),
            test::inputRecord(0, touch(Type::TouchMoved, 0, {240.25f, 110.0f})),
            test::inputRecord(1, touch(Type::TouchMoved, 0, {-0.0f, std::nextafter(800.0f, 0.0f)})),
            // A denormal, and a captured mouse far outside the window.
            test::inputRecord(1, touch(Type::TouchMoved, -3, {1e-40f, -99999.5f})),
            test::inputRecord(59, touch(Type::TouchEnded, 0, {479.99f, 0.001f})),
            test::inputRecord(60, touch(Type::TouchCancelled, 7, {})),
            test::hashRecord(60, 0xdeadbeef),
            test::inputRecord(61, tilt(0.1, -0.75, -1.0, 61.0 / 60.0)),
            test::inputRecord(61, tilt(0.1, -0.75, -1.0, 62.0 / 60.0)),
            test::inputRecord(100, key(KeyCode::Back)),
            away(110, REPLAY_RECORD::KIND_BACKGROUND),
            away(110, REPLAY_RECORD::KIND_FOREGROUND),
            test::hashRecord(120, 7),
            test::hashRecord(130, 8),
        });
    return replay;
}

// Compares floats by pattern: == would take -0.0f for 0.0f and would call a NaN different from
// itself.
uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// Takes the replay read back first and the expected one second. Inside, the names run the other
// way: `a` and `x` are the expected side, `b` and `y` the one read back.
void expectSameRecords(const REPLAY& got, const REPLAY& want) {
    const std::vector<REPLAY_RECORD> a = test::allRecords(want), b = test::allRecords(got);
    // Both lists are indexed by the same `i` below, so a difference in length must stop here.
    // ASSERT leaves only this helper; the calling test is marked failed but goes on.
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const REPLAY_RECORD &x = a[i], &y = b[i];
        EXPECT_EQ(y.nStep, x.nStep) << i;
        EXPECT_EQ(y.nKind, x.nKind) << i;
        EXPECT_EQ(y.nHash, x.nHash) << i;
        EXPECT_EQ(y.event.type, x.event.type) << i;
        EXPECT_EQ(y.event.id, x.event.id) << i;
        EXPECT_EQ(bits(y.event.point.x), bits(x.event.point.x)) << i;
        EXPECT_EQ(bits(y.event.point.y), bits(x.event.point.y)) << i;
        // These are 64-bit values, so they get their own cast: bits() takes a float and would
        // narrow them before comparing.
        EXPECT_EQ(std::bit_cast<uint64_t>(y.event.acceleration.x),
                  std::bit_cast<uint64_t>(x.event.acceleration.x))
            << i;
        EXPECT_EQ(y.event.acceleration.y, x.event.acceleration.y) << i;
        EXPECT_EQ(y.event.acceleration.z, x.event.acceleration.z) << i;
        EXPECT_EQ(y.event.acceleration.timestamp, x.event.acceleration.timestamp) << i;
        EXPECT_EQ(y.event.key, x.event.key) << i;
    }
}

// Returns the decoder's message for the caller to compare. If the bytes decode after all, that is
// recorded as a failure and the function still returns, so the caller's own check runs as well.
std::string decodeError(const std::string& bytes) {
    REPLAY out;
    std::string error;
    EXPECT_FALSE(decodeReplay(bytes, out, error));
    return error;
}

} // namespace

TEST(ReplayFile, WhatGoesInComesOutBitForBit) {
    const REPLAY in = sampleReplay();
    REPLAY out;
    std::string error;
    ASSERT_TRUE(decodeReplay(encodeReplay(in), out, error)) << error;
    // Checked against the constant and not against `in`, because the file must carry the format
    // this game writes.
    EXPECT_EQ(out.nFormat, REPLAY_FORMAT);
    EXPECT_EQ(out.strGameVersion, in.strGameVersion);
    EXPECT_EQ(out.nSteps, in.nSteps);
    EXPECT_EQ(out.nEnd, in.nEnd);
    const REPLAY_SETUP &a = in.setup, &b = out.setup;
    EXPECT_EQ(b.nMission, a.nMission);
    EXPECT_EQ(b.nFighter, a.nFighter);
    EXPECT_EQ(b.nPlayerPoint, a.nPlayerPoint);
    EXPECT_EQ(b.nPlayerSpeed, a.nPlayerSpeed);
    EXPECT_EQ(b.nPlayerAttack, a.nPlayerAttack);
    EXPECT_EQ(b.nPlayerBouns, a.nPlayerBouns);
    EXPECT_EQ(bits(b.fDifficulty), bits(a.fDifficulty));
    EXPECT_EQ(bits(b.fGameTime), bits(a.fGameTime));
    EXPECT_EQ(bits(b.fDropTime), bits(a.fDropTime));
    EXPECT_EQ(b.bTouchControl, a.bTouchControl);
    EXPECT_EQ(b.bGravityControl, a.bGravityControl);
    EXPECT_EQ(b.bRunControl, a.bRunControl);
    EXPECT_EQ(b.bDoubleControl, a.bDoubleControl);
    EXPECT_EQ(b.bDesktopInput, a.bDesktopInput);
    EXPECT_EQ(b.nRandomAtBuild, a.nRandomAtBuild);
    EXPECT_EQ(b.nRandomAtStart, a.nRandomAtStart);
    EXPECT_EQ(b.nEndlessNum, a.nEndlessNum);
    EXPECT_EQ(b.nEndlessBossID, a.nEndlessBossID);
    expectSameRecords(out, in);

    // Records appended to a replay read back go on from its last one.
    REPLAY more = in;
    // Step 130 is where the sample already ends, so the record joins the last hash's step and
    // nSteps can stay as it is.
    const REPLAY_RECORD extra = test::inputRecord(130, touch(Type::TouchBegan, 2, {5.5f, 6.25f}));
    more.records.append(extra);
    out.records.append(extra);
    REPLAY back;
    more.nEnd = out.nEnd = END_LEFT; // the hash at the end, then the input that left
    // What is encoded here is `out`, the replay that was itself decoded, so the appended record
    // goes through a second round trip; `more` serves as the expected result.
    ASSERT_TRUE(decodeReplay(encodeReplay(out), back, error)) << error;
    expectSameRecords(back, more);
}

TEST(ReplayFile, EveryKeyButtonAndKindOfInputIsWrittenAndReadBack) {
    // What each source gives the dispatcher: the keyboard's keys, the pad's
    // buttons and stick, the mouse and fingers, the tilt sensor, focus.
    const struct {
        // Only a label for failure messages. The record does not hold which device it came from,
        // so devices that give the same key code share a row.
        const char* source;
        REPLAY_RECORD record;
    } table[] = {
        {"Escape, the phone's back, pad B and Back", test::inputRecord(1, key(KeyCode::Back))},
        {"the menu key", test::inputRecord(1, key(KeyCode::Menu))},
        {"Backspace", test::inputRecord(1, key(KeyCode::Backspace))},
        {"Return, keypad Enter, pad A", test::inputRecord(2, key(KeyCode::Return))},
        {"a phone's other keys", test::inputRecord(2, key(KeyCode::Other))},
        {"Space", test::inputRecord(3, key(KeyCode::Space))},
        {"Left, the d-pad, the stick", test::inputRecord(3, key(KeyCode::Left))},
        {"Right", test::inputRecord(3, key(KeyCode::Right))},
        {"Up", test::inputRecord(4, key(KeyCode::Up))},
        {"Down", test::inputRecord(4, key(KeyCode::Down))},
        {"P, Pause, pad Start", test::inputRecord(4, key(KeyCode::Pause))},
        {"left mouse button down", test::inputRecord(5, touch(Type::TouchBegan, 0, {10, 20}))},
        {"mouse dragged", test::inputRecord(5, touch(Type::TouchMoved, 0, {11.5f, 19.25f}))},
        {"left mouse button up", test::inputRecord(6, touch(Type::TouchEnded, 0, {12, 18}))},
        {"a finger down", test::inputRecord(6, touch(Type::TouchBegan, 3, {300, 400}))},
        {"the drag cut off by focus loss",
         test::inputRecord(6, touch(Type::TouchCancelled, 3, {}))},
        {"arrow keys held as tilt", test::inputRecord(7, tilt(1, 0, -0.0, 7.0 / 60))},
        {"the stick as tilt", test::inputRecord(8, tilt(-0.62, 0.31, -0.72, 8.0 / 60))},
        {"a phone's sensor", test::inputRecord(9, tilt(0.0123456789, -0.98, -0.2, 1234.5))},
        {"the window lost focus", away(10, REPLAY_RECORD::KIND_BACKGROUND)},
        {"and came back", away(10, REPLAY_RECORD::KIND_FOREGROUND)},
        {"a state hash", test::hashRecord(10, 0x12345678)},
    };
    // Every key code the engine has is in the table.
    int keys = 0;
    // Focus and hash records carry an event as well, a default one, so the kind is checked before
    // a row counts as a key. The sum stands for the number of different codes only while no code
    // has two rows.
    for (const auto& row : table)
        keys += row.record.event.type == Type::Key && row.record.nKind == REPLAY_RECORD::KIND_INPUT;
    // Eleven rows count at present. A code added to the engine fails here until it gets a row of
    // its own.
    EXPECT_EQ(keys, eng::KEY_CODE_COUNT);

    REPLAY in = emptyReplay(10);
    std::vector<REPLAY_RECORD> records;
    for (const auto& row : table)
        records.push_back(row.record);
    test::setRecords(in, records);
    REPLAY out;
    std::string error;
    ASSERT_TRUE(decodeReplay(encodeReplay(in), out, error)) << error;
    const std::vector<REPLAY_RECORD> back = test::allRecords(out);
    // Guards table[i] in the loop below against a list of another length.
    ASSERT_EQ(back.size(), std::size(table));
    // expectSameRecords covers these fields again, but names only an index; this loop runs first
    // so that a failure names the source of the input.
    for (size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(table[i].source);
        EXPECT_EQ(back[i].nKind, table[i].record.nKind);
        EXPECT_EQ(back[i].event.type, table[i].record.event.type);
        EXPECT_EQ(back[i].event.key, table[i].record.event.key);
    }
    expectSameRecords(out, in);
}

TEST(ReplayFile, EveryCutIsRefusedAsTruncatedOrDamaged) {
    const std::string bytes = encodeReplay(sampleReplay());
    // Starts with the empty file and stops one byte short of the whole. Two messages are accepted
    // because a very short cut may not leave enough to recognise a replay by.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::string error = decodeError(bytes.substr(0, n));
        EXPECT_TRUE(error == "the replay is truncated" || error == "not a Korvanta replay")
            << n << ": " << error;
    }
}

TEST(ReplayFile, OtherVersionsAndForeignFilesAreNamed) {
    REPLAY other = sampleReplay();
    other.strGameVersion = "0.1.0";
    EXPECT_EQ(decodeError(encodeReplay(other)),
              std::string("recorded by Korvanta 0.1.0, this is Korvanta ") + gameVersion() +
                  ": its battles may play differently");
    // A crafted version text stays inside its one line: no second line (a
    // false verdict), no terminal controls, no run of any length.
    const struct {
        // `version` is written into the file, `quoted` is how the message must show it. A newline,
        // escape or 0xFF byte becomes a backslash, an x and two capital hex digits, while
        // printable text such as [2J stays. 200 nines come out as 32 and three dots.
        std::string version, quoted;
    } crafted[] = {
        {"1.0\nreplay: verified", "1.0\\x0Areplay: verified"},
        {"\x1b[2J\xff", "\\x1B[2J\\xFF"},
        {std::string(200, '9'), std::string(32, '9') + "..."},
    };
    for (const auto& c : crafted) {
        other.strGameVersion = c.version;
        EXPECT_EQ(decodeError(encodeReplay(other)), "recorded by Korvanta " + c.quoted +
                                                        ", this is Korvanta " + gameVersion() +
                                                        ": its battles may play differently");
    }

    std::string bytes = encodeReplay(sampleReplay());
    // Patched in the encoded bytes, as the format number sits right after the first four. 3 is one
    // above the highest version read, so this value and the message must move when the format goes
    // up.
    bytes[4] = 3; // the format version
    EXPECT_EQ(decodeError(bytes), "replay format version 3, this game reads versions 1 to 2");

    EXPECT_EQ(decodeError("{\"settings\": true}"), "not a Korvanta replay");
    // A complete replay with one byte after it: the decoder has to account for the whole input and
    // not stop at the end of the replay.
    EXPECT_EQ(decodeError(encodeReplay(sampleReplay()) + "x"), "the replay is damaged");
}

TEST(ReplayFile, RandomDamageNeverCrashesAndFlipsAreCaught) {
    // A short fuzz with a fixed seed: flipped bits, overwritten and
    // inserted bytes. Under the sanitizers any bad read or huge allocation
    // fails here. (fuzz/ goes past the checksum into the records.)
    const std::string good = encodeReplay(sampleReplay());
    // The standard fixes the sequence mt19937 gives for a seed, and the code takes plain
    // remainders instead of library distributions, whose results vary between implementations. A
    // failing round therefore repeats anywhere.
    std::mt19937 rng(12);
    int refused = 0;
    // The limit below is 4000 * 99 / 100 = 3960, so up to 40 rounds may decode. Some slack is
    // needed because edits can leave the file as it was: an overwrite may put back the same byte,
    // and two flips may cancel out.
    const int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // Taken from the current size, since an earlier insertion may have made the file
            // longer. It stays below the size, so the insertion lands before an existing byte and
            // never at the very end.
            const size_t at = rng() % bytes.size();
            switch (rng() % 3) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
                break;
            case 1:
                bytes[at] = static_cast<char>(rng());
                break;
            default:
                bytes.insert(at, 1, static_cast<char>(rng()));
                break;
            }
        }
        REPLAY out;
        std::string error;
        if (!decodeReplay(bytes, out, error)) {
            ++refused;
            // A refusal without a reason counts as a failure too.
            EXPECT_FALSE(error.empty());
        }
    }
    // The compressed stream carries a checksum: damage is found, not played.
    EXPECT_GE(refused, rounds * 99 / 100);

    // A single flipped bit anywhere past the header.
    for (size_t at = 0; at < good.size(); ++at) {
        // A fresh copy each time, so that exactly one bit differs from the good file.
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        REPLAY out;
        std::string error;
        // No slack here, unlike the random rounds: a flip with 0x10 always changes the byte, so
        // one accepted file is a failure.
        EXPECT_FALSE(decodeReplay(bytes, out, error)) << "flip at " << at;
    }
}

TEST(ReplayFile, ASetUpTheGameCannotHoldIsRefused) {
    // A file with a valid frame around values no battle has: refused rather
    // than handed to the battle.
    const std::function<void(REPLAY_SETUP&)> damage[] = {
        [](REPLAY_SETUP& s) { s.fDifficulty = std::numeric_limits<float>::quiet_NaN(); },
        [](REPLAY_SETUP& s) { s.fDifficulty = 1.5f; },
        [](REPLAY_SETUP& s) { s.fGameTime = -1.0f; },
        [](REPLAY_SETUP& s) { s.fDropTime = std::numeric_limits<float>::infinity(); },
        [](REPLAY_SETUP& s) { s.nPlayerSpeed = 21; },
        [](REPLAY_SETUP& s) { s.nPlayerArmor = -1; },
        [](REPLAY_SETUP& s) { s.nMission = 9; },
        [](REPLAY_SETUP& s) { s.nFighter = 6; },
        [](REPLAY_SETUP& s) { s.nEndlessBossID = 1000; },
    };
    for (size_t i = 0; i < std::size(damage); ++i) {
        // Starts again from the valid sample, so one bad value at a time has to cause the refusal
        // and cannot hide behind an earlier one. The NaN case matters because NaN is neither below
        // nor above any limit, and a check written as two such comparisons would let it through.
        REPLAY replay = sampleReplay();
        damage[i](replay.setup);
        // encodeReplay writes the bad value without complaint; it is the decoder that has to
        // refuse it. The exact text shows that the set-up check stopped it and not the damage
        // check on the file around it.
        EXPECT_EQ(decodeError(encodeReplay(replay)),
                  "the replay is damaged (a set-up the game cannot hold)")
            << i;
    }
}
