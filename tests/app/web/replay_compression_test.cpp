// The browser's replay packer (stb) held against zlib: each reads what the
// other writes, the checksum is zlib's CRC-32, and a stream of the wrong size
// or damaged is refused without reading or writing past its buffers. This
// program also runs the replay file's own tests on the browser's packer.

#include "replay/ReplayCompression.h"
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>

namespace {

std::string zlibPacked(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(bytes.data()),
                        static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION),
              Z_OK);
    packed.resize(size);
    return packed;
}

bool zlibUnpacked(const std::string& packed, size_t size, std::string& out) {
    out.assign(size, '\0');
    uLongf unpacked = static_cast<uLongf>(size);
    return uncompress(reinterpret_cast<Bytef*>(out.data()), &unpacked,
                      reinterpret_cast<const Bytef*>(packed.data()),
                      static_cast<uLong>(packed.size())) == Z_OK &&
           unpacked == size;
}

/// One byte, noise that does not pack, and records-like runs that do. (A
/// payload is never empty: the set-up alone takes some twenty bytes.)
std::vector<std::string> samples() {
    std::mt19937 rng(5);
    std::string noise(70000, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    std::string runs;
    for (int i = 0; i < 20000; ++i)
        runs += static_cast<char>(i % 7 == 0 ? rng() % 4 : 1 + i % 3);
    return {"k", noise, runs};
}

} // namespace

TEST(WebReplayCompression, ZlibAndStbReadEachOthersStreams) {
    for (const std::string& bytes : samples()) {
        SCOPED_TRACE(bytes.size());
        std::string out;
        const std::string ours = compressReplayBytes(bytes);
        ASSERT_TRUE(zlibUnpacked(ours, bytes.size(), out));
        EXPECT_EQ(out, bytes);
        const std::string theirs = zlibPacked(bytes);
        ASSERT_TRUE(uncompressReplayBytes(theirs.data(), theirs.size(), bytes.size(), out));
        EXPECT_EQ(out, bytes);
        // A stream is only taken at the size the header gives.
        EXPECT_FALSE(uncompressReplayBytes(theirs.data(), theirs.size(), bytes.size() + 1, out));
        EXPECT_FALSE(uncompressReplayBytes(theirs.data(), theirs.size(), bytes.size() - 1, out));
        EXPECT_EQ(replayCrc32(bytes.data(), bytes.size()),
                  crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                        static_cast<uInt>(bytes.size())));
    }
}

TEST(WebReplayCompression, TheRecordedBattlesReadAndWriteBack) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(KORVANTA_TEST_DATA) + "/replays")) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        REPLAY replay, back;
        std::string error;
        ASSERT_TRUE(readReplayFile(entry.path().string(), replay, error)) << error;
        const std::string bytes = encodeReplay(replay);
        ASSERT_TRUE(decodeReplay(bytes, back, error)) << error;
        EXPECT_EQ(back.nSteps, replay.nSteps);
        EXPECT_EQ(back.nFormat, replay.nFormat);
        ASSERT_EQ(back.records.size(), replay.records.size());
        EXPECT_EQ(encodeReplay(back), bytes);
        ++files;
    }
    EXPECT_GE(files, 5);
}

TEST(WebReplayCompression, ADamagedStreamIsNeverOverrun) {
    // The file's checksum turns damage away before the stream is unpacked;
    // this feeds damaged streams to the unpacker itself. Under the
    // sanitizers any read or write past a buffer fails here.
    const std::string bytes = samples()[2];
    const std::string good = zlibPacked(bytes);
    std::mt19937 rng(9);
    std::string out;
    for (int round = 0; round < 3000; ++round) {
        std::string packed = good;
        for (int e = 0; e < 1 + round % 3; ++e) {
            const size_t at = rng() % packed.size();
            packed[at] = static_cast<char>(packed[at] ^ (1 << (rng() % 8)));
        }
        uncompressReplayBytes(packed.data(), packed.size(), bytes.size(), out);
    }
    // A stream cut short never passes for whole, nor one with a flip in its data.
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(uncompressReplayBytes(good.data(), size, bytes.size(), out)) << size;
    for (size_t at = 2; at < good.size(); ++at) {
        std::string packed = good;
        packed[at] = static_cast<char>(packed[at] ^ 0x01);
        EXPECT_FALSE(uncompressReplayBytes(packed.data(), packed.size(), bytes.size(), out)) << at;
    }
}
