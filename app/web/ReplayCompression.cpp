// Replay compression in the browser build. Debian's zlib is built for the
// desktop only, so the browser packs and unpacks the same zlib streams with
// stb's deflate and inflate (compiled in the web backend's stb_libraries.cpp).
// stb's deflate writes fixed Huffman codes only: its files come out about a
// sixth larger than zlib's, and either build reads the other's.

#include "replay/ReplayCompression.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstdlib>

// stb's picture writer defines its deflate with C linkage but declares it
// only inside its implementation. The result is malloc'd; 5 <= quality.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLength, int* outLength,
                                             int quality);

namespace {

/// The Adler-32 that ends a zlib stream (big-endian), of the bytes it holds.
uint32_t adler32(const std::string& bytes) {
    constexpr uint32_t BASE = 65521;
    uint32_t a = 1, b = 0;
    for (const char c : bytes) {
        a = (a + static_cast<unsigned char>(c)) % BASE;
        b = (b + a) % BASE;
    }
    return b << 16 | a;
}

/// How many earlier matches stb's deflate weighs per hash: beyond 32 a
/// battle's records pack no smaller.
constexpr int PACKING_EFFORT = 32;

} // namespace

std::string compressReplayBytes(const std::string& bytes) {
    if (bytes.size() > INT_MAX)
        return {};
    int packedSize = 0;
    unsigned char* packed =
        stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                           static_cast<int>(bytes.size()), &packedSize, PACKING_EFFORT);
    if (!packed)
        return {};
    std::string out(reinterpret_cast<const char*>(packed), static_cast<size_t>(packedSize));
    std::free(packed);
    return out;
}

bool uncompressReplayBytes(const char* packed, size_t packedSize, size_t size, std::string& out) {
    if (packedSize > INT_MAX || size > INT_MAX)
        return false;
    constexpr size_t HEADER = 2, TRAILER = 4;
    if (packedSize < HEADER + TRAILER)
        return false;
    out.assign(size, '\0');
    // stb refuses a stream that would overrun the buffer, but reads neither
    // past the data's end nor the checksum after it: a stream cut short could
    // pass for whole. The checksum tells, as it does for zlib.
    const int unpacked = stbi_zlib_decode_buffer(out.data(), static_cast<int>(size), packed,
                                                 static_cast<int>(packedSize));
    if (unpacked < 0 || static_cast<size_t>(unpacked) != size)
        return false;
    const unsigned char* trailer =
        reinterpret_cast<const unsigned char*>(packed) + packedSize - TRAILER;
    const uint32_t stored = static_cast<uint32_t>(trailer[0]) << 24 |
                            static_cast<uint32_t>(trailer[1]) << 16 |
                            static_cast<uint32_t>(trailer[2]) << 8 | trailer[3];
    return stored == adler32(out);
}

uint32_t replayCrc32(const char* data, size_t size) {
    // Bit by bit: a battle's file is a few kilobytes, read once.
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
