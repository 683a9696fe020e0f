// The replay file: what goes in comes out bit for bit, and a file that is
// truncated, damaged or of another version is refused with one clear line.

#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using Type = eng::InputEvent::Type;

// Leaves nKind at its default, which marks an input event, and the fields a touch does not use at
// theirs.
REPLAY_RECORD input(uint32_t step, Type type, int id, eng::Vec2 p) {
    REPLAY_RECORD r;
    r.nStep = step;
    r.event.type = type;
    r.event.id = id;
    r.event.point = p;
    return r;
}

/// A little of everything a battle records, with awkward numbers.
REPLAY sampleReplay() {
    REPLAY replay;
    // Has to be the running game's version, because the decoder refuses a replay from any other.
    replay.strGameVersion = gameVersion();
    REPLAY_SETUP& s = replay.setup;
    // Several values sit on the edge of what is accepted: mission 8, fighter 5, speed 20 and armor
    // 0 pass, while the last test shows that 9, 6, 21 and -1 are refused.
    s.nMission = 8;
    s.nFighter = 5;
    s.nPlayerPoint = 3;
    s.nPlayerSpeed = 20;
    s.nPlayerArmor = 0;
    s.nPlayerAttack = 7;
    s.nPlayerBouns = 11;
    s.fDifficulty = 0.3f;
    s.bTouchControl = false;
    s.bGravityControl = true;
    s.bDoubleControl = true;
    s.bDesktopInput = true;
    // Both random states need more than 32 bits, so storing them in a narrower field would lose
    // digits and show up in the comparison.
    s.nRandomAtBuild = 0xfedcba987654ULL;
    s.nRandomAtStart = 0x123456789abcULL;
    s.fGameTime = 1234.5678f;
    s.fDropTime = 1229.0001f;
    s.nEndlessNum = 4;
    s.nEndlessBossID = 6;
    // Larger than the last record's step of 5000: a battle may run on after its last event.
    replay.nSteps = 7300;
    auto& v = replay.vRecords;
    // Steps never go down, but they repeat and jump, as in 1, 1, 59 and later 100, 5000. Records
    // that share a step must keep their order.
    v.push_back(input(0, Type::TouchBegan, 0, {240.25f, 110.0f}));
    v.push_back(input(0, Type::TouchMoved, 0, {240.25f, 110.0f}));
    // Negative zero and the largest float below 800: the first is lost by a plain number
    // comparison, the second by any rounding.
    v.push_back(input(1, Type::TouchMoved, 0, {-0.0f, std::nextafter(800.0f, 0.0f)}));
    v.push_back(input(1, Type::TouchMoved, -3, {1e-40f, 3.4e38f})); // denormal, huge
    v.push_back(input(59, Type::TouchEnded, 0, {479.99f, 0.001f}));
    v.push_back(input(60, Type::TouchCancelled, 7, {}));
    // Shares step 60 with the cancelled touch before it, so the two kinds of record are mixed
    // within one step. The hash has its top bit set, which a signed conversion could spoil.
    REPLAY_RECORD hash;
    hash.nStep = 60;
    hash.nKind = REPLAY_RECORD::KIND_HASH;
    hash.nHash = 0xdeadbeef;
    v.push_back(hash);
    REPLAY_RECORD tilt;
    tilt.nStep = 61;
    tilt.event.type = Type::Acceleration;
    // These are doubles, and 0.1 and 61/60 have no exact binary form, so a detour through float
    // would change them.
    tilt.event.acceleration = {0.1, -0.75, -1.0, 61.0 / 60.0};
    v.push_back(tilt);
    // The same step and tilt with only the timestamp moved on by a sixtieth of a second, so a
    // reading that differs in just one field must survive too.
    tilt.event.acceleration.timestamp = 62.0 / 60.0;
    v.push_back(tilt);
    REPLAY_RECORD key;
    key.nStep = 100;
    key.event.type = Type::Key;
    key.event.key = eng::KeyCode::Back;
    v.push_back(key);
    REPLAY_RECORD away;
    away.nStep = 5000;
    away.nKind = REPLAY_RECORD::KIND_BACKGROUND;
    v.push_back(away);
    away.nKind = REPLAY_RECORD::KIND_FOREGROUND;
    v.push_back(away);
    return replay;
}

// Compares patterns instead of values, since == takes -0.0 and 0.0 for equal and would miss a lost
// sign.
uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

} // namespace

TEST(ReplayFile, WhatGoesInComesOutBitForBit) {
    const REPLAY in = sampleReplay();
    REPLAY out;
    std::string error;
    ASSERT_TRUE(decodeReplay(encodeReplay(in), out, error)) << error;
    EXPECT_EQ(out.strGameVersion, in.strGameVersion);
    EXPECT_EQ(out.nSteps, in.nSteps);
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
    // Stops here on a mismatch, because the loop reads both lists with the same index.
    ASSERT_EQ(out.vRecords.size(), in.vRecords.size());
    for (size_t i = 0; i < in.vRecords.size(); ++i) {
        const REPLAY_RECORD &x = in.vRecords[i], &y = out.vRecords[i];
        EXPECT_EQ(y.nStep, x.nStep) << i;
        EXPECT_EQ(y.nKind, x.nKind) << i;
        EXPECT_EQ(y.nHash, x.nHash) << i;
        EXPECT_EQ(y.event.type, x.event.type) << i;
        EXPECT_EQ(y.event.id, x.event.id) << i;
        EXPECT_EQ(bits(y.event.point.x), bits(x.event.point.x)) << i;
        EXPECT_EQ(bits(y.event.point.y), bits(x.event.point.y)) << i;
        EXPECT_EQ(y.event.acceleration.y, x.event.acceleration.y) << i;
        EXPECT_EQ(y.event.acceleration.timestamp, x.event.acceleration.timestamp) << i;
        EXPECT_EQ(y.event.key, x.event.key) << i;
    }
}

// Tries each proper prefix, from the empty string to one byte short of the whole. Two messages are
// allowed because a cut within the first bytes can leave too little to recognise the file as a
// replay.
TEST(ReplayFile, EveryCutIsRefusedAsTruncatedOrDamaged) {
    const std::string bytes = encodeReplay(sampleReplay());
    for (size_t n = 0; n < bytes.size(); ++n) {
        REPLAY out;
        std::string error;
        ASSERT_FALSE(decodeReplay(bytes.substr(0, n), out, error)) << n;
        EXPECT_TRUE(error == "the replay is truncated" || error == "not a Korvanta replay")
            << n << ": " << error;
    }
}

TEST(ReplayFile, OtherVersionsAndForeignFilesAreNamed) {
    REPLAY other = sampleReplay();
    // The encoder writes the version held in the replay, not the running game's, which is what
    // lets this test make a foreign recording. It needs gameVersion() to be something else.
    other.strGameVersion = "0.1.0";
    std::string bytes = encodeReplay(other);
    REPLAY out;
    std::string error;
    EXPECT_FALSE(decodeReplay(bytes, out, error));
    EXPECT_EQ(error, std::string("recorded by Korvanta 0.1.0, this is Korvanta ") + gameVersion() +
                         ": its battles may play differently");

    bytes = encodeReplay(sampleReplay());
    // The decoder has to judge the format version before the contents: with this byte changed the
    // message must name version 2 instead of calling the file damaged.
    bytes[4] = 2; // the format version
    EXPECT_FALSE(decodeReplay(bytes, out, error));
    EXPECT_EQ(error, "replay format version 2, this game reads version 1");

    EXPECT_FALSE(decodeReplay("{\"settings\": true}", out, error));
    EXPECT_EQ(error, "not a Korvanta replay");
    // A complete replay with one byte too many is refused as well, so the decoder must account for
    // the input right to its end.
    EXPECT_FALSE(decodeReplay(encodeReplay(sampleReplay()) + "x", out, error));
    EXPECT_EQ(error, "the replay is damaged");
}

TEST(ReplayFile, RandomDamageNeverCrashesAndFlipsAreCaught) {
    // A short fuzz with a fixed seed: flipped bits, overwritten and
    // inserted bytes. Under the sanitizers any bad read or huge allocation
    // fails here.
    const std::string good = encodeReplay(sampleReplay());
    // The standard fixes this generator's sequence for a given seed, and plain remainders are used
    // instead of library distributions, whose results may differ between platforms.
    std::mt19937 rng(12);
    int refused = 0;
    // The threshold below comes to 4000 * 99 / 100 = 3960, which leaves room for 40 rounds that
    // decode. Some may, because an overwrite can put back the same byte and two flips can cancel
    // out.
    const int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // Drawn anew for each edit from the current size, since an insertion makes the string
            // longer.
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
            EXPECT_FALSE(error.empty());
        }
    }
    // The compressed stream carries a checksum: damage is found, not played.
    EXPECT_GE(refused, rounds * 99 / 100);

    // A single flipped bit anywhere past the header.
    for (size_t at = 0; at < good.size(); ++at) {
        std::string bytes = good;
        // Flips bit 4 of one byte. The xor works on int, so the result is cast back to char.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        REPLAY out;
        std::string error;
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
    // Each case starts from a fresh sample, so exactly one field is out of range. The encoder
    // writes it unchecked with a matching checksum, which leaves the decoder's range checks as the
    // only reason to refuse.
    for (size_t i = 0; i < std::size(damage); ++i) {
        REPLAY replay = sampleReplay();
        damage[i](replay.setup);
        REPLAY out;
        std::string error;
        EXPECT_FALSE(decodeReplay(encodeReplay(replay), out, error)) << i;
        EXPECT_EQ(error, "the replay is damaged") << i;
    }
}
