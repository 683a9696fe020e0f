#pragma once
// The compression under a replay's records: a zlib stream (RFC 1950) and a
// CRC-32 of it, so every build reads every other build's files. Each build
// brings its own implementation: the desktop zlib (ReplayCompression.cpp
// here), the browser stb's deflate (app/web/ReplayCompression.cpp).

#include <cstddef>
#include <cstdint>
#include <string>

/// `bytes` as a zlib stream, packed as small as the implementation can.
std::string compressReplayBytes(const std::string& bytes);

/// Unpacks the zlib stream at `packed` into `out`; false unless it is a
/// whole, undamaged stream of exactly `size` bytes. Never unpacks more.
bool uncompressReplayBytes(const char* packed, size_t packedSize, size_t size, std::string& out);

/// The standard CRC-32 (reflected, polynomial 0xEDB88320) of `size` bytes.
uint32_t replayCrc32(const char* data, size_t size);
