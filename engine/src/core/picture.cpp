/*
 * Reads a picture's width and height from the first 24 bytes of a PNG, so no pixel data is
 * decoded. The caller gets either the size or nothing plus a reason, worded to follow the path in
 * a log line.
 */
#include "engine/picture.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng {

namespace {

// PNG stores integers with the highest byte first, so the bytes 00 00 01 00 give 256 on any host.
uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

std::optional<PictureSize> readPngSize(const std::string& fullPath, std::string& problem) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    // The signature, then the header chunk's length and name, width and height.
    unsigned char head[24];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        problem = "is not a PNG picture";
        return std::nullopt;
    }
    const uint32_t w = bigEndian32(head + 16), h = bigEndian32(head + 20);
    // The upper bound keeps the casts to int below from overflowing.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) {
        problem = "has an impossible size";
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

} // namespace eng
