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
    out.assign(size, '\0');
    // stb refuses a stream that would overrun the buffer.
    const int unpacked = stbi_zlib_decode_buffer(out.data(), static_cast<int>(size), packed,
                                                 static_cast<int>(packedSize));
    return unpacked >= 0 && static_cast<size_t>(unpacked) == size;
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
