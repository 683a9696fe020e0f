/*
 * Wraps zlib's one-shot calls to pack a byte string, unpack it into a buffer whose size is known
 * beforehand, and compute a checksum.
 */
#include "replay/ReplayCompression.h"

#include <zlib.h>

std::string compressReplayBytes(const std::string& bytes) {
    // Room for the worst case, input that doesn't shrink; compress2 then overwrites it with the
    // real length.
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);
    return packed;
}

bool uncompressReplayBytes(const char* packed, size_t packedSize, size_t size, std::string& out) {
    out.assign(size, '\0');
    uLongf unpacked = static_cast<uLongf>(size);
    const int status =
        uncompress(reinterpret_cast<Bytef*>(out.data()), &unpacked,
                   reinterpret_cast<const Bytef*>(packed), static_cast<uLong>(packedSize));
    // A stream shorter than `size` also ends in Z_OK, so the length is compared too.
    return status == Z_OK && unpacked == size;
}

uint32_t replayCrc32(const char* data, size_t size) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}
