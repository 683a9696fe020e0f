// The browser build has no zlib: Debian ships it for the desktop only, and
// Emscripten's own copy would have to be downloaded at build time. Replays
// are not recorded or played in the browser (nothing there asks for one);
// these stand in for zlib's calls so the replay code links, and refuse
// plainly should anything ever reach them.

#include "engine/log.h"

#include <zlib.h>

extern "C" {

uLong compressBound(uLong sourceLen) {
    return sourceLen + 64;
}

int compress2(Bytef*, uLongf* destLen, const Bytef*, uLong, int) {
    eng::log("replay: replays cannot be written in the browser build");
    *destLen = 0;
    return Z_STREAM_ERROR;
}

int uncompress(Bytef*, uLongf* destLen, const Bytef*, uLong) {
    eng::log("replay: replays cannot be read in the browser build");
    *destLen = 0;
    return Z_DATA_ERROR;
}

uLong crc32(uLong crc, const Bytef* buf, uInt len) {
    // The standard CRC-32 (reflected, polynomial 0xEDB88320), bit by bit.
    if (!buf)
        return 0;
    crc = ~crc & 0xffffffffUL;
    for (uInt i = 0; i < len; ++i) {
        crc ^= buf[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320UL & (0UL - (crc & 1)));
    }
    return ~crc & 0xffffffffUL;
}
}
